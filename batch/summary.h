#pragma once

#include <string>
#include <vector>

#include "batch/job.h"

namespace batch {

/// What the console says of `job` when it has ended: "LAKES.LWM: LAKES.ASM, 41 ms", or
/// "LAKES.LWM failed: why".
std::string EndedText(const Job& job);

/// The summary table of the console: a line for every source, in the order of the sources,
/// with its cell, the findings of its check, points, the lowest and highest height of its data, the
/// heights that 0..255 span in its output (the first with how many points took theirs from
/// invented samples, when any did: "89..445, 12 invented"), the output and the time, or why it
/// did not convert.
std::string SummaryTable(const std::vector<Job>& jobs);

/// The same as comma-separated values, with a heading line; the time of every source the
/// converter ran for, also of one that failed; the findings, then the points on invented
/// samples (all, filled, set by --outside) of every source they were counted of.
std::string SummaryCsv(const std::vector<Job>& jobs);

/// What the summary line says of the sources with points on invented samples of their tiles,
/// converted or refused for them: "; 2 sources have points on invented samples", "" for none.
std::string InventedSources(const std::vector<Job>& jobs);

/// A field of comma-separated values: quoted when it holds a comma, a quote or a line end.
std::string CsvField(const std::string& text);

/// The word for a state in the summary: "converted", "failed".
const char* StateWord(State state);

/// `seconds` as the summary shows the time of a conversion: "412 ms", "2.50 s".
std::string SecondsText(double seconds);

}  // namespace batch
