/*
 * Asks the system whether a stream is a terminal and how wide it is.
 */
#include <sys/ioctl.h>
#include <unistd.h>

#include "companion/console.h"

namespace companion {

bool IsConsole(std::FILE* file) {
  return isatty(fileno(file));
}

int ConsoleColumns(std::FILE* file) {
  winsize size{};
  // Fails for a file or pipe.
  if (ioctl(fileno(file), TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

ConsoleText::ConsoleText() = default;

ConsoleText::~ConsoleText() = default;

}  // namespace companion
