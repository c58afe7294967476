/*
 * Asks the console about a stream and switches standard output and error to UTF-8 and escape
 * sequences while a ConsoleText lives. ConsoleOf gives null for a stream that is no console, which
 * the others test first.
 */
#include <io.h>
#include <stdio.h>
#include <windows.h>

#include "companion/console.h"

namespace companion {

namespace {

// ENABLE_VIRTUAL_TERMINAL_PROCESSING, which older SDKs do not name.
constexpr DWORD kEscapes = 0x0004;

HANDLE ConsoleOf(std::FILE* file) {
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  DWORD mode = 0;
  // GetConsoleMode fails on files and pipes, which makes it the test for a console.
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return nullptr;
  return handle;
}

}  // namespace

bool IsConsole(std::FILE* file) {
  HANDLE console = ConsoleOf(file);
  DWORD mode = 0;
  return console && GetConsoleMode(console, &mode) && (mode & kEscapes) != 0;
}

int ConsoleColumns(std::FILE* file) {
  HANDLE console = ConsoleOf(file);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!console || !GetConsoleScreenBufferInfo(console, &info)) return 0;
  // Both edges are inclusive: 0 to 119 is 120 columns.
  return info.srWindow.Right - info.srWindow.Left + 1;
}

ConsoleText::ConsoleText() {
  std::FILE* files[2] = {stdout, stderr};
  bool any = false;
  for (int i = 0; i < 2; ++i) {
    HANDLE console = ConsoleOf(files[i]);
    DWORD mode = 0;
    if (!console || !GetConsoleMode(console, &mode)) continue;
    any = true;
    // When both streams share one console, the second finds the bit already set, so the old mode
    // is saved once.
    if ((mode & kEscapes) == 0 && SetConsoleMode(console, mode | kEscapes)) {
      modes_[i] = mode;
      changed_[i] = true;
    }
  }
  if (any) {
    code_page_ = GetConsoleOutputCP();
    // 0 tells the destructor to leave the code page alone.
    if (code_page_ == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8)) code_page_ = 0;
  }
}

ConsoleText::~ConsoleText() {
  // Buffered text must go out before the old mode and code page return.
  std::fflush(stdout);
  std::fflush(stderr);
  std::FILE* files[2] = {stdout, stderr};
  for (int i = 0; i < 2; ++i)
    if (HANDLE console = ConsoleOf(files[i]); console && changed_[i])
      SetConsoleMode(console, modes_[i]);
  if (code_page_ != 0) SetConsoleOutputCP(code_page_);
}

}  // namespace companion
