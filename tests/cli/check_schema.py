#!/usr/bin/env python3
"""check_schema.py SCHEMA DOCUMENT...: validates each document against the JSON Schema and
prints every error with its place in the document; exit code 1 when any document fails."""
import json
import sys

import jsonschema


def main() -> int:
    with open(sys.argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema)
    failed = False
    for path in sys.argv[2:]:
        with open(path, encoding="utf-8") as f:
            document = json.load(f)
        for error in sorted(validator.iter_errors(document), key=lambda e: list(e.absolute_path)):
            failed = True
            place = "/" + "/".join(str(p) for p in error.absolute_path)
            print(f"{path}: {place}: {error.message}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
