#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "host/console.h"
#include "host/descriptors.h"

namespace host {

void InitConsole() {
  // A closed reader of our output, or a file size limit, must not end the run behind its back:
  // the write fails and the run reports it.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

void RestoreConsole() {
  // The program reads its answers as plain lines and leaves the terminal's settings alone.
}

bool ReadRawInput(Console&, std::string& chunk) {
  char buffer[4096];
  for (;;) {
    ssize_t got = read(0, buffer, sizeof buffer);
    if (got > 0) {
      chunk.assign(buffer, static_cast<std::size_t>(got));
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    return false;
  }
}

void WriteRawOutput(std::string_view bytes, bool) {
  // When nobody reads the screen any more, the run goes on regardless.
  WriteAll(1, bytes);
}

bool EchoesLineEnd(const Console& console) {
  return !console.Scripted && console.LineEndTyped && isatty(0);
}

}  // namespace host
