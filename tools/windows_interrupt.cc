// A tool of the Windows tests (tools/run_wine_tests.sh): Ctrl-C at a console, as a person
// would press it while a program runs.
//   windows_interrupt MILLISECONDS PROGRAM [ARGUMENT...]
// starts PROGRAM on this console, presses Ctrl-C after MILLISECONDS and prints how PROGRAM
// ended ("ended with 0xC000013A"). Every program of the console takes the Ctrl-C, this tool
// alone ignores it.
//   windows_interrupt --at-line TEXT MILLISECONDS PROGRAM [ARGUMENT...]
// the same, but PROGRAM writes its standard output through this tool, which copies it line by
// line, and presses Ctrl-C MILLISECONDS after the first line that starts with TEXT; it writes
// "-- Ctrl-C" on a line of its own where it pressed it.
//   windows_interrupt --stand-in
// (or the tool under a name that starts with "stand-in") stands in for a converter that takes
// its time: it reads its answers, then waits a minute and ends with status 0, unless Ctrl-C
// ends it first.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

// Quotes `argument` for the command line, as the C runtime of the child reads it back.
std::wstring Quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

// Ends the stand-in as Windows ends a program on Ctrl-C (wine's own default ends it with 0).
BOOL WINAPI EndByControlC(DWORD) {
  ExitProcess(0xC000013A);
}

int StandIn() {
  SetConsoleCtrlHandler(EndByControlC, TRUE);
  char answers[4096];
  DWORD got = 0;
  ReadFile(GetStdHandle(STD_INPUT_HANDLE), answers, sizeof answers, &got, nullptr);
  Sleep(60000);
  return 0;
}

// Copies what `from` gives to this tool's standard output, line by line, until the first line
// that starts with `text` (UTF-8) has been copied; false when `from` ends before.
bool CopyUntil(HANDLE from, const std::string& text) {
  std::string line;
  char c = 0;
  DWORD got = 0;
  while (ReadFile(from, &c, 1, &got, nullptr) && got == 1) {
    line += c;
    if (c != '\n') continue;
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    if (line.compare(0, text.size(), text) == 0) return true;
    line.clear();
  }
  std::fwrite(line.data(), 1, line.size(), stdout);
  return false;
}

// Copies the rest of what `from` gives to this tool's standard output.
void CopyAll(HANDLE from) {
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(from, buffer, sizeof buffer, &got, nullptr) && got > 0)
    std::fwrite(buffer, 1, got, stdout);
  std::fflush(stdout);
}

std::string Utf8(const wchar_t* text) {
  int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(size > 0 ? size - 1 : 0, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const wchar_t* self = std::wcsrchr(argv[0], L'\\');
  self = self ? self + 1 : argv[0];
  if (std::wcsncmp(self, L"stand-in", 8) == 0 ||
      (argc == 2 && std::wcscmp(argv[1], L"--stand-in") == 0))
    return StandIn();
  const bool at_line = argc > 1 && std::wcscmp(argv[1], L"--at-line") == 0;
  const int first = at_line ? 4 : 2;  // the program's name
  if (argc <= first) {
    std::fprintf(stderr,
                 "usage: windows_interrupt [--at-line TEXT] MILLISECONDS PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  std::wstring command;
  for (int i = first; i < argc; ++i) command += (i > first ? L" " : L"") + Quoted(argv[i]);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  HANDLE read_end = nullptr, write_end = nullptr;
  if (at_line) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    if (!CreatePipe(&read_end, &write_end, &inherited, 0)) return 2;
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = write_end;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  }
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::fprintf(stderr, "windows_interrupt: cannot start the program (%lu)\n", GetLastError());
    return 2;
  }
  // From here on this tool ignores Ctrl-C; the program started before keeps taking it.
  SetConsoleCtrlHandler(nullptr, TRUE);
  bool press = true;
  if (at_line) {
    CloseHandle(write_end);
    press = CopyUntil(read_end, Utf8(argv[2]));
  }
  Sleep(static_cast<DWORD>(_wtoi(argv[first - 1])));
  if (press && !GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
    std::fprintf(stderr, "windows_interrupt: no Ctrl-C (%lu)\n", GetLastError());
    TerminateProcess(process.hProcess, 1);
    return 2;
  }
  if (at_line) {
    std::printf(press ? "-- Ctrl-C\n" : "-- no Ctrl-C: no line starts with the text\n");
    CopyAll(read_end);
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  std::fflush(stdout);
  std::printf("ended with 0x%lX\n", status);
  return 0;
}
