// orolift-view: draws a file of the converter over its scenery cell as a picture.
#include "view/program.h"

int main(int argc, char** argv) {
  return view::RunView(argc, argv);
}
