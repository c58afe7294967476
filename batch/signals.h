#pragma once

#include <cstdint>

namespace batch {

// The batch's thread waits for the ends of its conversions and for interrupts in one place: a
// signal handler only notes what came and wakes the waiting loop through a pipe to itself, and
// every thread that ends a piece of work wakes it the same way. On Windows the console's
// control handler takes the place of the signal handler (Ctrl-C and Ctrl-Break are SIGINT, a
// closed console, a logoff or a shutdown SIGTERM), and an event that of the pipe.

/// Catches the interrupts (Ctrl-C, a kill, a closed terminal). An interrupt that the caller has
/// the batch ignore stays ignored, for the children too. Ends the program (a Problem) when the
/// system refuses.
void CatchInterrupts();

/// The first interrupt that came (SIGINT, SIGTERM or SIGHUP), or 0.
int Interrupt();

/// Waits until an interrupt has come, WakeUp was called, or `milliseconds` have passed.
void WaitForEvents(int milliseconds);

/// Wakes the waiting loop, from any thread.
void WakeUp();

/// Ends the batch by the signal `signal_number`, as the caller of an interrupted program
/// expects (a shell loop stops on it); returns 128 and its number should the signal not end it.
/// On Windows it returns the status of a program that Ctrl-C ended, 0xC000013A, as the
/// converter's.
int EndBySignal(int signal_number);

/// While it lives, the threads that this thread starts hold every signal back, so that the
/// batch's own thread takes them all; nothing to hold on Windows.
class SignalsHeldBack {
 public:
  SignalsHeldBack();
  ~SignalsHeldBack();
  SignalsHeldBack(const SignalsHeldBack&) = delete;
  SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;

 private:
  std::uint64_t before_[32];  ///< this thread's mask before (room for any system's sigset_t)
};

}  // namespace batch
