#pragma once

#include <string>

#include "batch/job.h"
#include "batch/output_names.h"

namespace batch {

/// The output folder, as the conversions fill it.
struct OutputFolder {
  std::string Path;        ///< absolute
  std::string Shown;       ///< as the user named it
  NameBook Names;          ///< the names taken there
  bool Overwrite = false;  ///< outputs replace the files of their names
};

/// Puts the output `produced` of `job` and its temporary file `produced_temp` ("" for none)
/// under the names planned for the job in `folder`, each in one step once it is complete.
/// Without Overwrite no file is replaced: the two get the next free names of the series when
/// another program has taken theirs meanwhile, and both names or none. With it they replace the
/// files of their names. Returns "" or why they cannot be put there; they are gone then.
std::string PlaceOutputs(Job& job, const std::string& produced, const std::string& produced_temp,
                         OutputFolder& folder);

}  // namespace batch
