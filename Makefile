# The two commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test bootstrap build build-asan build-fuzz windows test-windows clean

bootstrap:
	scripts/bootstrap

build: bootstrap
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

build-asan: bootstrap
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)

build-fuzz: bootstrap
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

run: build
	scripts/run-demo

# The core and q3save for 64-bit Windows (mingw-w64), tested under Wine: scripts/windows.
windows: bootstrap
	JOBS=$(JOBS) scripts/windows build

test-windows: bootstrap
	JOBS=$(JOBS) scripts/windows test

test: build build-asan build-fuzz
	ctest --preset default -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	ctest --preset fuzz
	JOBS=$(JOBS) scripts/windows test

clean:
	rm -rf build
