#pragma once

#include <cstdio>

namespace companion {

/// Whether `file` is a terminal on which a line can be redrawn with escape sequences: on
/// Windows a console window whose escape sequences are on (as ConsoleText turns them on).
bool IsConsole(std::FILE* file);

/// The width in columns of the terminal that `file` is, or 0 when it is none or does not say.
int ConsoleColumns(std::FILE* file);

/// While it lives, a console window shows the program's text as it is written: UTF-8, and the
/// escape sequences that redraw a line. On Windows it sets the output code page and the mode of
/// the console of standard output and error, and puts back what they were when it goes;
/// elsewhere a terminal does so already and nothing changes.
class ConsoleText {
 public:
  ConsoleText();
  ~ConsoleText();
  ConsoleText(const ConsoleText&) = delete;
  ConsoleText& operator=(const ConsoleText&) = delete;

 private:
  unsigned code_page_ = 0;            ///< the console's output code page before, or 0
  unsigned long modes_[2] = {0, 0};   ///< the modes of standard output and error before
  bool changed_[2] = {false, false};  ///< whether each mode was changed
};

}  // namespace companion
