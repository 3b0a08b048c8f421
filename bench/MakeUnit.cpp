// Writes a generated component unit with the given number of documented
// members (about 330 bytes each), for the memory and peer measurements; or,
// with --undocumented, a unit of about BYTES bytes whose classes have ten
// methods each and no descriptions (the coverage report's worst case); or,
// with --modern, a unit in today's style (tests/support/ModernUnitGenerator.h)
// of CLASSES generic classes.
//
// Usage: bench_make_unit MEMBERS PATH
//        bench_make_unit --undocumented BYTES PATH
//        bench_make_unit --modern CLASSES PATH
#include <cstdio>
#include <exception>
#include <string>

#include "UnitGenerator.h"
#include "support/ModernUnitGenerator.h"
#include "text/FileStream.h"

int main(int argc, char** argv) {
  const bool bare = argc == 4 && std::string(argv[1]) == "--undocumented";
  const bool modern = argc == 4 && std::string(argv[1]) == "--modern";
  if (argc != 3 && !bare && !modern) {
    std::fprintf(stderr, "usage: bench_make_unit MEMBERS PATH\n       bench_make_unit --undocumented BYTES PATH\n");
    return 2;
  }
  try {
    if (modern)
      qm::WriteFileAtomically(argv[3], qm::test::GenerateModernUnit(1, std::stoi(argv[2])).Text);
    else if (bare)
      qm::WriteFileAtomically(argv[3], qm::bench::GenerateUndocumentedUnit(std::stoul(argv[2])));
    else
      qm::WriteFileAtomically(argv[2], qm::bench::GenerateComponentUnit(std::stoi(argv[1])));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
  return 0;
}
