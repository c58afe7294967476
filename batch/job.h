#pragma once

#include <string>

#include "batch/output_facts.h"
#include "batch/source_cell.h"
#include "batch/source_check.h"
#include "batch/sources.h"

namespace batch {

/// Where the conversion of one source stands: it waits, runs, or has ended in one of the
/// last four ways.
enum class State { Waiting, Running, Converted, Failed, Interrupted, NotStarted };

/// One source of the batch and its conversion: a row of the summary.
struct Job {
  Source From;
  std::string ConverterName;  ///< the name under which the converter is given the source
  SourceCell Cell;
  SourceCheck Check;  ///< what the checker said of it before the conversion
  State Now = State::Waiting;
  std::string Message;  ///< why it failed

  int Number = 0;      ///< the number of its output's name in the series of the source's stem
  std::string Output;  ///< the output's name in the output folder
  std::string Temp;    ///< with --keep-temp, the temporary file's name there
  std::string Wanted;  ///< the first name of the series, when it was taken and another is used

  OutputFacts Facts;
  double Seconds = 0;  ///< how long the converter ran
};

}  // namespace batch
