#pragma once

#include <string>

#include "batch/source_cell.h"
#include "batch/sources.h"

namespace batch {

/// Where the conversion of one source stands, and how it ended.
enum class Result { Waiting, Running, Converted, Failed, Interrupted, NotStarted };

/// One source of the batch and its conversion: a row of the summary.
struct Job {
  Source From;
  std::string ConverterName;  ///< the name under which the converter is given the source
  SourceCell Cell;

  Result State = Result::Waiting;
  bool Prepared = false;  ///< read and located
  bool Checked = false;   ///< its tiles proven and its output name claimed
  std::string Message;    ///< why it failed

  // A converted source's files, out of the scratch folder and waiting for their names.
  std::string Produced, ProducedTemp;

  int Number = 0;      ///< the number of the free name in the series of the source's stem
  std::string Output;  ///< the output's name in the output folder
  std::string Temp;    ///< with --keep-temp, the temporary file's name there
  std::string Wanted;  ///< the first name of the series, when it was taken and another is used
  long Points = -1;
  std::string Lowest, Highest;

  double Seconds = 0;
};

}  // namespace batch
