#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "companion/problem.h"
#include "companion/unfinished_files.h"
#include "host/descriptors.h"

namespace companion {

namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

// Waits for an interrupt of `caught`, removes the unfinished files and ends the program as the
// signal would have. The lock is kept to the end: no file is begun or put in place meanwhile.
void WaitForInterrupt(std::string program, sigset_t caught) {
  int number = 0;
  while (sigwait(&caught, &number) != 0) {
  }
  std::string line = RemoveUnfinishedFiles(program);
  // Straight to the descriptor: a thread that holds a stream's lock may never let it go now.
  host::WriteAll(2, line);
  signal(number, SIG_DFL);
  sigset_t own;
  sigemptyset(&own);
  sigaddset(&own, number);
  pthread_sigmask(SIG_UNBLOCK, &own, nullptr);
  raise(number);
  _exit(128 + number);  // not reached: the signal ends the program
}

}  // namespace

void EndAtInterrupts(const char* program) {
  sigset_t caught;
  sigemptyset(&caught);
  for (int number : kInterrupts) {
    struct sigaction before;
    if (sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaddset(&caught, number);
  }
  if (pthread_sigmask(SIG_BLOCK, &caught, nullptr) != 0)
    Fail(std::string("the interrupts cannot be caught: ") + std::strerror(errno));
  std::thread(WaitForInterrupt, std::string(program), caught).detach();
}

}  // namespace companion
