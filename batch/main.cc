/*
 * Reads the command line, expands the patterns among the sources and runs the batch inside
 * companion::RunProgram, whose status becomes the exit status unless an interrupt was noted
 * meanwhile.
 */
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include "batch/batch.h"
#include "batch/options.h"
#include "batch/programs.h"
#include "batch/signals.h"
#include "companion/command_line.h"
#include "companion/file_patterns.h"
#include "companion/problem.h"

int main(int argc, char** argv) {
  batch::NoteProgramName(argv[0]);
  int status = companion::RunProgram("orolift-batch", [&] {
    batch::Options options;
    // The app writes into `options` while it reads, so `options` is declared first and outlives
    // it.
    std::unique_ptr<CLI::App> app = batch::BatchCommandLine(options);
    if (std::optional<int> ended =
            companion::ReadCommandLine(*app, argc, argv, std::cout, std::cerr))
      return *ended;
    companion::ExpandPatternsOrFail(options.Sources);
    batch::CatchInterrupts();
    return batch::RunBatch(options, stdout);
  });
  // Its folders are removed by now: an interrupted batch ends by its signal.
  if (int signal_number = batch::Interrupt()) return batch::EndBySignal(signal_number);
  return status;
}
