// orolift-tiles: the elevation tiles that orolift reads, from the elevation data of today.
#include <iostream>
#include <string>
#include <vector>

#include "tiles/program.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  int status = tiles::RunTilesProgram(args, std::cout, std::cerr);
  std::cout.flush();
  return status;
}
