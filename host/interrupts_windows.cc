#include <windows.h>

#include <cstring>

#include "host/console.h"
#include "host/interrupts.h"

namespace host {

namespace {

// What the handler knows. The handler runs in a thread of its own; it takes the lock that every
// change of this holds, and keeps it, so that the run cannot report anything after it.
struct Prepared {
  bool Active = false;
  wchar_t Path[32768];
  FileKey Key;
  File Open;
  char Removed[512];  // the console lines for either outcome
  char Kept[512];
};

Prepared prepared;
CRITICAL_SECTION lock;
struct MadeLock {
  MadeLock() { InitializeCriticalSection(&lock); }
} made_lock;  // before any hold, also in the tests
volatile LONG at_line_start = 1;

void Put(const char* text) {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) return;
  DWORD put = 0;
  WriteFile(output, text, static_cast<DWORD>(std::strlen(text)), &put, nullptr);
}

void Copy(char (&to)[512], const std::string& line) {
  std::size_t size = line.size() < sizeof to - 3 ? line.size() : sizeof to - 3;
  std::memcpy(to, line.data(), size);
  std::memcpy(to + size, "\r\n", 3);
}

bool RemovePrepared() {
  Close(prepared.Open);  // the run never writes it again: the handler keeps the lock
  HANDLE handle = CreateFileW(prepared.Path, DELETE | FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  BY_HANDLE_FILE_INFORMATION info;
  FILE_DISPOSITION_INFO dispose{TRUE};
  bool removed = GetFileInformationByHandle(handle, &info) &&
                 info.dwVolumeSerialNumber == prepared.Key.Device &&
                 (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow) ==
                     prepared.Key.Inode &&
                 SetFileInformationByHandle(handle, FileDispositionInfo, &dispose, sizeof dispose);
  CloseHandle(handle);
  return removed;
}

BOOL WINAPI OnControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  EnterCriticalSection(&lock);  // never left: the process ends here
  const char* removal = nullptr;
  if (prepared.Active) removal = RemovePrepared() ? prepared.Removed : prepared.Kept;
  if (!at_line_start) Put("\r\n");
  Put("The run was interrupted\r\n");
  if (removal) Put(removal);
  RestoreConsole();
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace

void CatchInterrupts() {
  SetConsoleCtrlHandler(OnControl, TRUE);
}

void RemoveOnInterrupt(const std::string& name, const std::string& path, const FileKey& key,
                       File file) {
  InterruptHold hold;
  int size = MultiByteToWideChar(CP_OEMCP, 0, path.data(), static_cast<int>(path.size()),
                                 prepared.Path, 32767);
  prepared.Active = size > 0;
  if (!prepared.Active) return;
  prepared.Path[size] = L'\0';
  prepared.Key = key;
  prepared.Open = file;
  Copy(prepared.Removed, RemovalLine(name, true));
  Copy(prepared.Kept, RemovalLine(name, false));
}

void KeepOnInterrupt() {
  InterruptHold hold;
  prepared.Active = false;
}

InterruptHold::InterruptHold() {
  EnterCriticalSection(&lock);
}

InterruptHold::~InterruptHold() {
  LeaveCriticalSection(&lock);
}

void NoteScreenAtLineStart(bool at_start) {
  InterlockedExchange(&at_line_start, at_start ? 1 : 0);
}

}  // namespace host
