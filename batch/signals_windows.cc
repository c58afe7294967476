#include <windows.h>

#include <atomic>
#include <csignal>
#include <string>

#include "batch/signals.h"
#include "companion/problem.h"
#include "companion/system_message.h"

namespace batch {

namespace {

// What the control handler, which runs on a thread of its own, hands to the batch's thread.
std::atomic<int> interrupt{0};
HANDLE wake = nullptr;  // an event that wakes the waiting loop

// The exit status of a program that Ctrl-C ended.
constexpr DWORD kEndedByControlC = 0xC000013A;

BOOL WINAPI NoteBatchInterrupt(DWORD event) {
  const int number = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM;
  int none = 0;
  interrupt.compare_exchange_strong(none, number);
  SetEvent(wake);
  if (number == SIGINT) return TRUE;  // the batch stops by itself, and so do its children
  // A closed console, a logoff or a shutdown ends the process as soon as this returns: it waits
  // here while the batch ends its children and removes its folders, and the batch's end ends
  // the process (the system allows it some seconds).
  Sleep(INFINITE);
  return TRUE;
}

[[noreturn]] void Refused(const char* what) {
  companion::Fail(std::string("the interrupts cannot be caught: ") + what + ": " +
                  companion::WindowsReason(GetLastError()));
}

}  // namespace

void CatchInterrupts() {
  wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!wake) Refused("no event");
  // A Ctrl-C that the caller has the batch ignore reaches no handler: it stays ignored.
  if (!SetConsoleCtrlHandler(NoteBatchInterrupt, TRUE)) Refused("no control handler");
}

int Interrupt() {
  return interrupt.load();
}

void WaitForEvents(int milliseconds) {
  if (wake)
    WaitForSingleObject(wake, static_cast<DWORD>(milliseconds));
  else
    Sleep(static_cast<DWORD>(milliseconds));  // the interrupts are not caught: only the time
}

void WakeUp() {
  if (wake) SetEvent(wake);
}

int EndBySignal(int) {
  return static_cast<int>(kEndedByControlC);
}

SignalsHeldBack::SignalsHeldBack() : before_{} {}

SignalsHeldBack::~SignalsHeldBack() = default;

}  // namespace batch
