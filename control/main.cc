#include "control/command_line.h"
#include "control/program.h"
#include "host/console.h"
#include "host/interrupts.h"

int main(int argc, char** argv) {
  if (AnswerCommandLine(argc, argv)) return kNormalEnd;
  host::InitConsole();
  host::CatchInterrupts();
  static Run run;  // the channel table is large; it lives outside the stack
  return RunProgram(run);
}
