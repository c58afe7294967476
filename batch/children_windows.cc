#include <windows.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>

#include "batch/children.h"
#include "companion/file_names.h"
#include "companion/system_message.h"

namespace batch {

namespace {

// The exit status of a program that Ctrl-C or Ctrl-Break ended, which the batch counts as the
// POSIX build counts an end by SIGINT.
constexpr DWORD kEndedByControlC = 0xC000013A;
// The exit status given to a child that the batch ends itself: 128 and the signal that would
// end it on POSIX.
constexpr UINT kEndedByBatch = 128 + 9;

// A child's handles become inheritable only while it starts, and one child starts at a time:
// children start from several threads at once, and a child that inherited another one's pipe
// would keep that pipe from ending with its own child.
std::mutex starting;

// A handle of the batch, closed when it goes.
struct Handle {
  HANDLE Value = nullptr;
  Handle() = default;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }
  void Close() {
    if (Value && Value != INVALID_HANDLE_VALUE) CloseHandle(Value);
    Value = nullptr;
  }
};

std::string Why(const std::string& what, DWORD error) {
  return what + ": " + companion::WindowsReason(error);
}

std::wstring Wide(const std::string& text) {
  return companion::PathOf(text).native();
}

// `argument` on a command line as the C runtime of the child reads it back.
std::wstring Quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
    return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped; others stand as they are.
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');  // before the closing quote
  return quoted + L"\"";
}

// An inheritable copy of the batch's own standard handle `which`, for a child that writes
// there; none when the batch has none.
void Inheritable(DWORD which, Handle& copy) {
  HANDLE own = GetStdHandle(which);
  if (!own || own == INVALID_HANDLE_VALUE) return;
  DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy.Value, 0, TRUE,
                  DUPLICATE_SAME_ACCESS);
}

// A child started: its process (none when it could not be started) and the batch's end of its
// console pipe.
struct Started {
  Handle Process;
  Handle Console;
};

// Starts `command` in the job `job` with its input waiting in a pipe; says what went wrong in
// `error`.
void Start(const ChildCommand& command, HANDLE job, Started& child, std::string& error) {
  Handle in_read, in_write, out_write;
  // The input waits in the pipe before the child starts; it is far less than the pipe holds.
  if (!CreatePipe(&in_read.Value, &in_write.Value, nullptr, 1 << 16)) {
    error = Why("no pipe for the input", GetLastError());
    return;
  }
  DWORD written = 0;
  if (!command.Input.empty() &&
      (!WriteFile(in_write.Value, command.Input.data(), static_cast<DWORD>(command.Input.size()),
                  &written, nullptr) ||
       written != command.Input.size())) {
    error = Why("the input cannot be piped", GetLastError());
    return;
  }
  in_write.Close();
  if (command.Console != Capture::None &&
      !CreatePipe(&child.Console.Value, &out_write.Value, nullptr, 0)) {
    error = Why("no pipe for the console", GetLastError());
    return;
  }

  std::wstring line;
  for (const std::string& argument : command.Args)
    line += (line.empty() ? L"" : L" ") + Quoted(Wide(argument));
  const std::wstring program = Wide(command.Program);
  const std::wstring folder = Wide(command.Folder);
  PROCESS_INFORMATION process{};
  DWORD refused = 0;
  {
    std::lock_guard<std::mutex> lock(starting);
    Handle out, err;
    if (command.Console != Capture::All) Inheritable(STD_OUTPUT_HANDLE, out);
    if (command.Console == Capture::None) Inheritable(STD_ERROR_HANDLE, err);
    HANDLE own[] = {in_read.Value, out_write.Value};
    for (HANDLE handle : own)
      if (handle) SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in_read.Value;
    startup.hStdOutput = command.Console == Capture::All ? out_write.Value : out.Value;
    startup.hStdError = command.Console == Capture::None ? err.Value : out_write.Value;
    // Suspended until it is in the job, so that nothing it starts escapes the job either.
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                        CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT, nullptr, folder.c_str(),
                        &startup, &process))
      refused = GetLastError();
  }
  if (refused != 0) {
    child.Console.Close();
    error = Why("cannot start " + command.Program, refused);
    return;
  }
  // A batch in a job that takes no other job (older Windows) runs its children all the same.
  if (job) AssignProcessToJobObject(job, process.hProcess);
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);
  child.Process.Value = process.hProcess;
}

// Reads the pipe `pipe` to its end, appending to `bytes`; false when a read fails otherwise.
bool ReadAll(HANDLE pipe, std::string& bytes) {
  char buffer[1 << 14];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(pipe, buffer, sizeof buffer, &got, nullptr))
      return GetLastError() == ERROR_BROKEN_PIPE;  // every writer has closed it
    if (got == 0) return true;
    bytes.append(buffer, got);
  }
}

// Waits for the process `process` to end; its exit status, that of Ctrl-C as 128 and SIGINT.
int WaitFor(HANDLE process) {
  WaitForSingleObject(process, INFINITE);
  DWORD status = kEndedByBatch;
  GetExitCodeProcess(process, &status);
  if (status == kEndedByControlC) return 128 + SIGINT;
  return static_cast<int>(status);
}

HANDLE JobOf(std::intptr_t job) {
  return reinterpret_cast<HANDLE>(job);
}

}  // namespace

Children::Children() {
  // Every child ends when the job's last handle goes: when the batch ends, however it ends.
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (!job) return;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  job_ = reinterpret_cast<std::intptr_t>(job);
}

Children::~Children() {
  if (job_) CloseHandle(JobOf(job_));
}

ChildEnd Children::Run(const ChildCommand& command) {
  ChildEnd end;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (interrupt_ != 0) return end;
  }
  const auto start = std::chrono::steady_clock::now();
  Started child;
  Start(command, JobOf(job_), child, end.Error);
  if (!child.Process.Value) return end;
  end.Started = true;
  const auto id = reinterpret_cast<std::intptr_t>(child.Process.Value);
  Note(id);
  if (child.Console.Value && !ReadAll(child.Console.Value, end.Console))
    end.Error = Why("the console of " + command.Program + " cannot be read", GetLastError());
  child.Console.Close();
  end.Status = WaitFor(child.Process.Value);
  Forget(id);
  end.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return end;
}

void Children::Note(std::intptr_t process) {
  std::lock_guard<std::mutex> lock(mutex_);
  running_.insert(process);
  // A child that starts after an interrupt has not seen it: it ends before it does anything.
  if (interrupt_ != 0) TerminateProcess(reinterpret_cast<HANDLE>(process), kEndedByBatch);
}

void Children::Interrupt(int signal_number) {
  std::lock_guard<std::mutex> lock(mutex_);
  interrupt_ = signal_number;
  // Ctrl-C and Ctrl-Break reach every child of the console by themselves; after any other
  // interrupt (the console closes) there is no time to wait for them.
  if (signal_number == SIGINT) return;
  for (std::intptr_t process : running_)
    TerminateProcess(reinterpret_cast<HANDLE>(process), kEndedByBatch);
}

void Children::Kill() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (interrupt_ == 0) interrupt_ = SIGTERM;
  for (std::intptr_t process : running_)
    TerminateProcess(reinterpret_cast<HANDLE>(process), kEndedByBatch);
}

}  // namespace batch
