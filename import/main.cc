// orolift-import: polygons of GIS vector data made into LWM2 sources, one for each cell.
#include <string>
#include <vector>

#include "companion/arguments.h"
#include "companion/problem.h"
#include "import/program.h"

int main(int argc, char** argv) {
  std::vector<std::string> args = companion::ProgramArguments(argc, argv);
  return companion::RunProgram(import::kProgram, [&] { return import::RunImportProgram(args); });
}
