// A tool of the Windows tests (tools/run_wine_tests.sh): Ctrl-C at a console, as a person
// would press it while a program runs.
//   windows_interrupt MILLISECONDS PROGRAM [ARGUMENT...]
// starts PROGRAM on this console, presses Ctrl-C after MILLISECONDS and prints how PROGRAM
// ended ("ended with 0xC000013A"). Every program of the console takes the Ctrl-C, this tool
// alone ignores it.
//   windows_interrupt --stand-in
// (or the tool under a name that starts with "stand-in") stands in for a converter that takes
// its time: it reads its answers, then waits a minute and ends with status 0, unless Ctrl-C
// ends it first.
#include <windows.h>

#include <cstdio>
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

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const wchar_t* self = std::wcsrchr(argv[0], L'\\');
  self = self ? self + 1 : argv[0];
  if (std::wcsncmp(self, L"stand-in", 8) == 0 ||
      (argc == 2 && std::wcscmp(argv[1], L"--stand-in") == 0))
    return StandIn();
  if (argc < 3) {
    std::fprintf(stderr, "usage: windows_interrupt MILLISECONDS PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  std::wstring command;
  for (int i = 2; i < argc; ++i) command += (i > 2 ? L" " : L"") + Quoted(argv[i]);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::fprintf(stderr, "windows_interrupt: cannot start the program (%lu)\n", GetLastError());
    return 2;
  }
  // From here on this tool ignores Ctrl-C; the program started before keeps taking it.
  SetConsoleCtrlHandler(nullptr, TRUE);
  Sleep(static_cast<DWORD>(_wtoi(argv[1])));
  if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
    std::fprintf(stderr, "windows_interrupt: no Ctrl-C (%lu)\n", GetLastError());
    TerminateProcess(process.hProcess, 1);
    return 2;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  std::fflush(stdout);
  std::printf("ended with 0x%lX\n", status);
  return 0;
}
