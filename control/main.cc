#include "control/program.h"
#include "host/console.h"
#include "host/interrupts.h"

int main() {
  host::InitConsole();
  host::CatchInterrupts();
  static Run run;  // the channel table is large; it lives outside the stack
  return RunProgram(run);
}
