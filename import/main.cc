// orolift-import: polygons of GIS vector data made into LWM2 sources, one for each cell.
#include <malloc.h>

#include <string>
#include <vector>

#include "companion/arguments.h"
#include "companion/problem.h"
#include "import/program.h"

int main(int argc, char** argv) {
#ifdef M_TRIM_THRESHOLD
  // The threads take and give back memory for every polygon; what they give back stays with the
  // program for the next ones, instead of going back to the system and being faulted in again.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  mallopt(M_TOP_PAD, 64 << 20);
#endif
  std::vector<std::string> args = companion::ProgramArguments(argc, argv);
  return companion::RunProgram(import::kProgram, [&] { return import::RunImportProgram(args); });
}
