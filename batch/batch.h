#pragma once

#include <cstdio>

#include "batch/options.h"

namespace batch {

/// Converts every source of `options`, showing the progress and the summary on `out`. Returns
/// the exit status (companion/exit_status.h): kSucceeded when every source converted, kFailed
/// when some did not. What keeps the batch from starting ends it with a Problem of kWrongUsage;
/// after an interrupt the caller ends the batch by its signal (EndBySignal).
int RunBatch(const Options& options, std::FILE* out);

}  // namespace batch
