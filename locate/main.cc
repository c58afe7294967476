// orolift-locate: where a place lies on the converter's grid of cells, areas and points.
#include "locate/program.h"

int main(int argc, char** argv) {
  return locate::RunLocate(argc, argv);
}
