// orolift-tiles: the elevation tiles that orolift reads, from the elevation data of today.
#include <malloc.h>

#include <string>
#include <vector>

#include "companion/problem.h"
#include "tiles/program.h"

int main(int argc, char** argv) {
#ifdef M_MMAP_THRESHOLD
  // The buffers of one tile, some megabytes each, stay with the program for the next tile
  // instead of going back to the system and being faulted in again.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  // Each thread that makes tiles takes its memory from an arena of its own, which would grow a
  // page at a time, each growth holding up the page faults of every other thread.
  mallopt(M_TOP_PAD, 64 << 20);
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
  return companion::RunProgram(tiles::kProgram, [&] { return tiles::RunTilesProgram(args); });
}
