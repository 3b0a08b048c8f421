// Writes a generated component unit with the given number of documented
// members (about 330 bytes each), for the memory and peer measurements.
//
// Usage: bench_make_unit MEMBERS PATH
#include <cstdio>
#include <exception>
#include <string>

#include "UnitGenerator.h"
#include "text/FileStream.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_make_unit MEMBERS PATH\n");
    return 2;
  }
  try {
    qm::WriteFileAtomically(argv[2], qm::bench::GenerateComponentUnit(std::stoi(argv[1])));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
  return 0;
}
