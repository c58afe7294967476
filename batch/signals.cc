#include "batch/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "batch/children.h"
#include "companion/problem.h"

namespace batch {

namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

int wake_read = -1, wake_write = -1;
volatile sig_atomic_t interrupt = 0;

void Wake() {
  char byte = 0;
  // A full pipe has a wake-up waiting already; nothing else can refuse the write.
  [[maybe_unused]] ssize_t put = write(wake_write, &byte, 1);
}

extern "C" void NoteBatchInterrupt(int number) {
  int saved = errno;
  if (interrupt == 0) interrupt = number;
  Wake();
  errno = saved;
}

bool NonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Catches `number`, unless the caller of the batch has it ignored; false when the system
// refuses.
bool Catch(int number) {
  struct sigaction before;
  if (sigaction(number, nullptr, &before) != 0) return false;
  if (before.sa_handler == SIG_IGN) return true;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = NoteBatchInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return sigaction(number, &action, nullptr) == 0;
}

[[noreturn]] void Refused(const char* what) {
  companion::Fail(std::string("the interrupts cannot be caught: ") + what + ": " +
                  std::strerror(errno));
}

}  // namespace

void CatchInterrupts() {
  int fds[2];
  if (!MakePipe(fds)) Refused("no pipe");
  wake_read = fds[0];
  wake_write = fds[1];
  if (!NonBlocking(wake_read) || !NonBlocking(wake_write)) Refused("the pipe");
  // A closed reader of the console must not end the batch before it has cleaned up.
  if (signal(SIGPIPE, SIG_IGN) == SIG_ERR) Refused("SIGPIPE");
  for (int number : kInterrupts)
    if (!Catch(number)) Refused(strsignal(number));
}

int Interrupt() {
  return interrupt;
}

void WaitForEvents(int milliseconds) {
  pollfd wake{wake_read, POLLIN, 0};
  if (poll(&wake, 1, milliseconds) <= 0) return;  // the time passed, or a signal came
  char bytes[256];
  while (read(wake_read, bytes, sizeof bytes) > 0) {
    // Every wake-up that waits is taken; the pipe does not block.
  }
}

void WakeUp() {
  Wake();
}

int EndBySignal(int signal_number) {
  if (signal(signal_number, SIG_DFL) != SIG_ERR) raise(signal_number);
  return 128 + signal_number;
}

}  // namespace batch
