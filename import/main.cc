// orolift-import: polygons of GIS vector data made into LWM2 sources, one for each cell.
#include <string>
#include <vector>

#include "companion/arguments.h"
#include "companion/freed_memory.h"
#include "companion/problem.h"
#include "import/program.h"

int main(int argc, char** argv) {
  // The threads take and give back memory for every polygon.
  companion::KeepFreedMemory(64 << 20, 512 << 20, 64 << 20);
  std::vector<std::string> args = companion::ProgramArguments(argc, argv);
  return companion::RunProgram(import::kProgram, [&] { return import::RunImportProgram(args); });
}
