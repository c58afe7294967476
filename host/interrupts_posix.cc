#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/console.h"
#include "host/descriptors.h"
#include "host/interrupts.h"

namespace host {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr char kInterrupted[] = "The run was interrupted\n";

// What the handler knows. It is changed only while interrupts are held back, so the handler
// never sees it half made.
struct Prepared {
  bool Active = false;
  char Path[4096];
  FileKey Key;
  char Removed[512];  // the console lines for either outcome
  char Kept[512];
};

Prepared prepared;
volatile sig_atomic_t at_line_start = 1;
int holds = 0;

void Put(const char* text) {
  WriteAll(1, std::string_view(text, std::strlen(text)));
}

void Copy(char (&to)[512], const std::string& line) {
  std::size_t size = line.size() < sizeof to - 2 ? line.size() : sizeof to - 2;
  std::memcpy(to, line.data(), size);
  to[size] = '\n';
  to[size + 1] = '\0';
}

extern "C" void OnInterrupt(int signal_number) {
  // Only calls that are safe in a signal handler from here on.
  const char* removal = nullptr;
  if (prepared.Active) {
    struct stat info;
    bool removed = false;
    if (lstat(prepared.Path, &info) != 0) {
      removed = errno == ENOENT;
    } else if (static_cast<std::uint64_t>(info.st_dev) == prepared.Key.Device &&
               static_cast<std::uint64_t>(info.st_ino) == prepared.Key.Inode) {
      removed = unlink(prepared.Path) == 0;
    }
    removal = removed ? prepared.Removed : prepared.Kept;
  }
  if (!at_line_start) Put("\n");
  Put(kInterrupted);
  if (removal) Put(removal);
  RestoreConsole();
  // The default action of the signal ends the process, as the caller of the program expects.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void Mask(int how) {
  sigset_t set;
  sigemptyset(&set);
  for (int number : kSignals) sigaddset(&set, number);
  sigprocmask(how, &set, nullptr);
}

}  // namespace

void CatchInterrupts() {
  for (int number : kSignals) {
    // A signal that the caller has the program ignore (a job started in the background by a
    // script, nohup) stays ignored.
    struct sigaction before;
    if (sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    for (int other : kSignals) sigaddset(&action.sa_mask, other);
    sigaction(number, &action, nullptr);
  }
}

void RemoveOnInterrupt(const std::string& name, const std::string& path, const FileKey& key, File) {
  InterruptHold hold;
  prepared.Active = path.size() < sizeof prepared.Path;
  if (!prepared.Active) return;
  std::memcpy(prepared.Path, path.c_str(), path.size() + 1);
  prepared.Key = key;
  Copy(prepared.Removed, RemovalLine(name, true));
  Copy(prepared.Kept, RemovalLine(name, false));
}

void KeepOnInterrupt() {
  InterruptHold hold;
  prepared.Active = false;
}

InterruptHold::InterruptHold() {
  if (holds++ == 0) Mask(SIG_BLOCK);
}

InterruptHold::~InterruptHold() {
  if (--holds == 0) Mask(SIG_UNBLOCK);
}

void NoteScreenAtLineStart(bool at_start) {
  at_line_start = at_start ? 1 : 0;
}

}  // namespace host
