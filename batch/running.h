#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "batch/children.h"
#include "batch/conversion.h"
#include "batch/job.h"
#include "batch/placing.h"
#include "batch/source_check.h"
#include "companion/progress.h"

namespace batch {

/// How far the jobs are: converted, `running`, failed, of all. A job handed over to a worker
/// runs only once its converter does.
companion::Counts Counted(const std::vector<Job>& jobs, std::size_t running);

/// Runs `command` to its end on a thread of its own while the batch's thread waits, passing an
/// interrupt on to it.
ChildEnd RunAlone(const ChildCommand& command, Children& children);

/// How the batch runs the checker on its sources.
struct CheckSetup {
  std::string Checker;     ///< the checker program, absolute
  std::string Work;        ///< the batch's own folder, absolute, for a source's link
  bool NoHeights = false;  ///< the check of a conversion without heights
  CheckLimits Limits;
};

/// Runs the checker on the source of every waiting job, at most `most` at once, and notes in
/// each job what it says; the progress tells of a source whose findings are not known. A source
/// whose path the checker would not take as it stands (TakenAsItStands) is given to it as the
/// converter gets it: linked into a folder of its own under the converter's name for it. An
/// interrupt stops the checks that run and leaves every job unchecked.
void RunChecks(std::vector<Job>& jobs, const CheckSetup& setup, std::size_t most,
               companion::Progress& progress, Children& children);

/// Runs the conversions of the waiting jobs, in their order, at most `most` at once, and puts
/// each output under its name in `folder`; the progress shows how far they are, and each job
/// that ends. An interrupt stops the conversions that run (they are killed when they have not
/// ended some seconds later) and leaves the others waiting.
void RunConversions(std::vector<Job>& jobs, const ConversionSetup& setup, std::size_t most,
                    OutputFolder& folder, companion::Progress& progress, Children& children);

}  // namespace batch
