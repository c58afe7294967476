#pragma once

namespace batch {

// The batch's thread waits for the ends of its conversions and for interrupts in one place: a
// signal handler only notes what came and wakes the waiting loop through a pipe to itself, and
// every thread that ends a piece of work wakes it the same way.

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
int EndBySignal(int signal_number);

}  // namespace batch
