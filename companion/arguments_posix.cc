/*
 * Copies the arguments behind argv[0] unchanged; argc must be at least 1.
 */
#include "companion/arguments.h"

namespace companion {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace companion
