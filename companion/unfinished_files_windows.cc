#include <windows.h>

#include <string>

#include "companion/unfinished_files.h"

namespace companion {

namespace {

// Set once, before the handler can run.
const char* program_name = "";

BOOL WINAPI OnControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  // The handler runs on a thread of its own.
  std::string line = RemoveUnfinishedFiles(program_name);
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written,
            nullptr);
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace

void EndAtInterrupts(const char* program) {
  program_name = program;
  SetConsoleCtrlHandler(OnControl, TRUE);
}

}  // namespace companion
