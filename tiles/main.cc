// orolift-tiles: the elevation tiles that orolift reads, from the elevation data of today.
#include <string>
#include <vector>

#include "companion/arguments.h"
#include "companion/freed_memory.h"
#include "companion/problem.h"
#include "tiles/program.h"

int main(int argc, char** argv) {
  // The buffers of one tile, some megabytes each, stay for the next tile.
  companion::KeepFreedMemory(256 << 20, 512 << 20, 64 << 20);
  std::vector<std::string> args = companion::ProgramArguments(argc, argv);
  return companion::RunProgram(tiles::kProgram, [&] { return tiles::RunTilesProgram(args); });
}
