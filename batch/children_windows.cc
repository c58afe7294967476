#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "batch/children.h"
#include "batch/signals.h"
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

using Clock = std::chrono::steady_clock;

// Whether `command` can be stopped by the batch, so that it runs in a job of its own.
bool Stoppable(const ChildCommand& command) {
  return command.Console != Capture::None && (command.Take || command.TimeLimit > 0);
}

// A child started: its process (none when it could not be started) and its first thread, held
// until it may run; the batch's end of its console pipe, and the job of its own of a child that
// can be stopped.
struct Started {
  Handle Process;
  Handle Thread;
  Handle Console;
  Handle Job;
};

// Starts `command` in the job `job` with its input waiting in a pipe, held before it runs its
// first instruction; says what went wrong in `error`.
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
  // Suspended until it is in the job, so that nothing it starts escapes the job either. A child
  // of EndAtInterrupt is a process group of its own, which the console's Ctrl-C does not reach:
  // the batch ends it itself, whether it was starting or running when Ctrl-C came.
  const DWORD flags = CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT |
                      (command.EndAtInterrupt ? CREATE_NEW_PROCESS_GROUP : 0);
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
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, flags, nullptr,
                        folder.c_str(), &startup, &process))
      refused = GetLastError();
    // The child has its copies: the batch's go before another child starts, which would
    // inherit them and keep this child's pipes open after it ended.
    in_read.Close();
    out_write.Close();
  }
  if (refused != 0) {
    child.Console.Close();
    error = Why("cannot start " + command.Program, refused);
    return;
  }
  // A batch in a job that takes no other job (older Windows) runs its children all the same.
  if (job) AssignProcessToJobObject(job, process.hProcess);
  // A child that can be stopped gets a job of its own inside the batch's, which ends it with
  // every process it starts.
  if (Stoppable(command)) {
    child.Job.Value = CreateJobObjectW(nullptr, nullptr);
    if (child.Job.Value && !AssignProcessToJobObject(child.Job.Value, process.hProcess))
      child.Job.Close();
  }
  child.Thread.Value = process.hThread;
  child.Process.Value = process.hProcess;
}

// Ends the child `child` with every process of its own job (or alone, when it has none).
void Stop(const Started& child) {
  if (child.Job.Value)
    TerminateJobObject(child.Job.Value, kEndedByBatch);
  else
    TerminateProcess(child.Process.Value, kEndedByBatch);
}

// Reads the console pipe of `command`'s child `child` to its end: into end.Console, or piece by
// piece through Take. The child is stopped with its job when Take wants no more or its
// TimeLimit from `start` is up (a watch of its own stops it then, which ends the pipe); what it
// wrote after is not read. False when a read fails otherwise.
bool ReadConsole(const ChildCommand& command, const Started& child, Clock::time_point start,
                 ChildEnd& end) {
  std::mutex mutex;
  std::condition_variable ended;
  bool read = false;
  bool late = false;
  std::thread watch;
  if (command.TimeLimit > 0) {
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(command.TimeLimit));
    watch = std::thread([&] {
      std::unique_lock<std::mutex> lock(mutex);
      if (ended.wait_until(lock, deadline, [&] { return read; })) return;
      late = true;
      Stop(child);
    });
  }
  bool fine = true;
  char buffer[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(child.Console.Value, buffer, sizeof buffer, &got, nullptr)) {
      fine = GetLastError() == ERROR_BROKEN_PIPE;  // every writer has closed it
      break;
    }
    if (got == 0) break;
    const std::string_view piece(buffer, got);
    if (!command.Take) {
      end.Console += piece;
    } else if (!command.Take(piece)) {
      end.Stopped = true;
      Stop(child);
      break;
    }
  }
  if (watch.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      read = true;
    }
    ended.notify_one();
    watch.join();
  }
  end.TimedOut = late && !end.Stopped;
  return fine || end.TimedOut;
}

// Waits for the process `process` to end; notes its exit status, that of Ctrl-C as 128 and
// SIGINT, in `end`, and the code of a crash (an exception's, 0xC0000005) as its Signal.
void WaitFor(HANDLE process, ChildEnd& end) {
  WaitForSingleObject(process, INFINITE);
  DWORD status = kEndedByBatch;
  GetExitCodeProcess(process, &status);
  if (status == kEndedByControlC) {
    end.Status = 128 + SIGINT;
    end.Signal = SIGINT;
    return;
  }
  end.Status = static_cast<int>(status);
  if (status >= 0xC0000000u) end.Signal = static_cast<int>(status);
}

HANDLE JobOf(std::intptr_t job) {
  return reinterpret_cast<HANDLE>(job);
}

}  // namespace

std::string SignalText(int code) {
  const struct {
    DWORD Code;
    const char* What;
  } kCrashes[] = {
      {0xC0000005u, "access violation"},         {0xC000001Du, "illegal instruction"},
      {0xC0000094u, "integer division by zero"}, {0xC00000FDu, "stack overflow"},
      {0xC0000409u, "stack buffer overrun"},
  };
  const DWORD status = static_cast<DWORD>(code);
  if (status < 0xC0000000u) return "signal " + std::to_string(code);  // Ctrl-C, as SIGINT
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(status));
  std::string text = std::string("exception ") + hex;
  for (const auto& crash : kCrashes)
    if (crash.Code == status) text += std::string(" (") + crash.What + ")";
  return text;
}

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
    if (interrupt_ != 0 || batch::Interrupt() != 0) return end;
  }
  const auto start = std::chrono::steady_clock::now();
  Started child;
  Start(command, JobOf(job_), child, end.Error);
  if (!child.Process.Value) return end;
  const auto id = reinterpret_cast<std::intptr_t>(child.Process.Value);
  {
    // The control handler notes an interrupt on a thread of its own, before the batch's thread
    // passes it on: a child that has not run when either has come never runs (one that starts
    // after a Ctrl-C has not seen it). One that runs is reached by Interrupt.
    std::lock_guard<std::mutex> lock(mutex_);
    if (interrupt_ != 0 || batch::Interrupt() != 0) {
      TerminateProcess(child.Process.Value, kEndedByBatch);
      WaitForSingleObject(child.Process.Value, INFINITE);
      return end;
    }
    running_.insert(id);
    if (command.EndAtInterrupt) apart_.insert(id);
    ResumeThread(child.Thread.Value);
  }
  child.Thread.Close();
  end.Started = true;
  if (child.Console.Value && !ReadConsole(command, child, start, end))
    end.Error = Why("the console of " + command.Program + " cannot be read", GetLastError());
  child.Console.Close();
  WaitFor(child.Process.Value, end);
  Forget(id);
  end.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return end;
}

void Children::Interrupt(int signal_number) {
  std::lock_guard<std::mutex> lock(mutex_);
  interrupt_ = signal_number;
  // Ctrl-C and Ctrl-Break reach the children that share the console by themselves (the tile
  // maker removes its unfinished tiles); the others end at once, as every child does after any
  // other interrupt (the console closes), when there is no time to wait for them.
  for (std::intptr_t process : signal_number == SIGINT ? apart_ : running_)
    TerminateProcess(reinterpret_cast<HANDLE>(process), kEndedByBatch);
}

void Children::Kill() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (interrupt_ == 0) interrupt_ = SIGTERM;
  for (std::intptr_t process : running_)
    TerminateProcess(reinterpret_cast<HANDLE>(process), kEndedByBatch);
}

}  // namespace batch
