#include "control/program.h"
#include "host/console.h"

int main() {
  host::InitConsole();
  static Run run;  // the channel table is large; it lives outside the stack
  return RunProgram(run);
}
