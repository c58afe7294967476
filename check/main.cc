// orolift-check: tells what the converter will make of a file that its designer most likely
// did not mean.
#include "check/program.h"

int main(int argc, char** argv) {
  return check::RunCheck(argc, argv);
}
