// Writes the demo savegame (and, as later record families arrive, the demo game data) into
// the folder given on the command line. Every name and number is invented.
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/demo.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo DEMO_FOLDER\n");
    return 2;
  }
  try {
    q3::test::WriteDemo(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
