#include "host/console_windows.h"

#include <windows.h>

#include <cstdlib>

#include "host/console.h"

namespace host {

// The program's texts are bytes of the DOS code page and its messages UTF-8. A console window
// is switched to UTF-8 output for the run, so that every character of both can show; typed
// answers are taken in the OEM code page, the one of DOS names.

static UINT OriginalOutputCodePage = 0;

static void RestoreOutputCodePage() {
  if (OriginalOutputCodePage != 0) SetConsoleOutputCP(OriginalOutputCodePage);
}

void RestoreConsole() {
  RestoreOutputCodePage();
}

// Ctrl-C and closing the window end the process without the handlers of a normal end.
static BOOL WINAPI RestoreOnBreak(DWORD) {
  RestoreOutputCodePage();
  return FALSE;  // then the process ends as it would have
}

void InitConsole() {
  // The code page belongs to the console window, which the shell keeps after the run.
  OriginalOutputCodePage = GetConsoleOutputCP();
  if (OriginalOutputCodePage == 0 || OriginalOutputCodePage == CP_UTF8 ||
      !SetConsoleOutputCP(CP_UTF8)) {
    OriginalOutputCodePage = 0;
    return;
  }
  std::atexit(RestoreOutputCodePage);
  SetConsoleCtrlHandler(RestoreOnBreak, TRUE);
}

static bool IsConsole(HANDLE handle) {
  DWORD mode;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// One line typed at the console, as bytes of the OEM code page. The console gives it in UTF-16,
// so what is typed does not depend on the console's input code page.
static bool ReadConsoleLine(HANDLE input, Console& console, std::string& chunk) {
  wchar_t typed[4096];
  DWORD got = 0;
  if (!ReadConsoleW(input, typed, sizeof typed / sizeof typed[0], &got, nullptr) || got == 0)
    return false;
  if (typed[0] == 26) {          // Ctrl-Z at the start of a line ends the input
    console.AtLineStart = true;  // after the Enter that the console has shown
    return false;
  }
  int size =
      WideCharToMultiByte(CP_OEMCP, 0, typed, static_cast<int>(got), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return false;
  chunk.resize(static_cast<std::size_t>(size));
  WideCharToMultiByte(CP_OEMCP, 0, typed, static_cast<int>(got), chunk.data(), size, nullptr,
                      nullptr);
  return true;
}

bool ReadRawInput(Console& console, std::string& chunk) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return false;
  if (IsConsole(input)) return ReadConsoleLine(input, console, chunk);
  // A pipe or a file: its bytes as they are. A closed pipe is the end of the input.
  char buffer[4096];
  DWORD got = 0;
  if (!ReadFile(input, buffer, sizeof buffer, &got, nullptr) || got == 0) return false;
  chunk.assign(buffer, got);
  return true;
}

std::string ConvertCodePage(std::string_view text, unsigned from, unsigned to) {
  if (text.empty()) return {};
  int length = static_cast<int>(text.size());
  int wide_size = MultiByteToWideChar(from, 0, text.data(), length, nullptr, 0);
  if (wide_size <= 0) return std::string(text);
  std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
  MultiByteToWideChar(from, 0, text.data(), length, wide.data(), wide_size);
  int size = WideCharToMultiByte(to, 0, wide.data(), wide_size, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string(text);
  std::string converted(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(to, 0, wide.data(), wide_size, converted.data(), size, nullptr, nullptr);
  return converted;
}

// What reaches the screen is of two kinds: the program's texts with the names in them, bytes of
// the OEM code page (typed answers are taken in it, file names are held in it), and the message
// texts, UTF-8, which come on their own (WriteMessage). A console window is given each in its
// output code page, UTF-8 while the program runs; a file or a pipe gets the bytes as they are.
void WriteRawOutput(std::string_view bytes, bool message) {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) return;
  // Windows consoles end their lines with CR LF.
  std::string lines;
  lines.reserve(bytes.size() + bytes.size() / 16);
  for (char c : bytes) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  if (IsConsole(output)) {
    UINT from = message ? CP_UTF8 : GetOEMCP();
    UINT shown = GetConsoleOutputCP();
    if (shown != 0 && shown != from) lines = ConvertCodePage(lines, from, shown);
  }
  std::string_view rest = lines;
  while (!rest.empty()) {
    DWORD put = 0;
    if (!WriteFile(output, rest.data(), static_cast<DWORD>(rest.size()), &put, nullptr) || put == 0)
      return;  // nobody reads the screen any more; the run goes on regardless
    rest.remove_prefix(put);
  }
}

bool EchoesLineEnd(const Console& console) {
  return !console.Scripted && console.LineEndTyped && IsConsole(GetStdHandle(STD_INPUT_HANDLE));
}

}  // namespace host
