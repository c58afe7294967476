#pragma once

#include <cstdio>

#include "batch/options.h"

namespace batch {

/// Exit statuses of the batch; an interrupt ends it with that of its signal (130 for Ctrl-C).
constexpr int kAllConverted = 0;
constexpr int kSomeFailed = 1;
constexpr int kWrongUsage = 2;

/// Converts every source of `options`, showing the progress and the summary on `out` and what
/// keeps the batch from starting on `err`. Returns the exit status.
int RunBatch(const Options& options, std::FILE* out, std::FILE* err);

}  // namespace batch
