#pragma once

#include <functional>
#include <string>
#include <vector>

#include "batch/job.h"
#include "batch/output_names.h"
#include "batch/source_cell.h"
#include "batch/sources.h"

namespace batch {

// The plan of a batch is decided before any conversion starts, as plain data: the functions
// here take what was read of the sources, the tile folders and the output folder, and start
// nothing themselves.

/// The plan: a job for every source, in their order, and the tiles the tile maker is to make
/// before the conversions ("N49E007").
struct Plan {
  std::vector<Job> Jobs;
  std::vector<std::string> TilesToMake;
};

/// The job of `source`, given what was read of it: waiting, or failed when it cannot be read.
Job PlanJob(const Source& source, const SourceRead& read);

/// The tiles that the waiting jobs need and `present` (given a tile's file name) does not find,
/// by the tile maker's names, each once and in order; tiles the tile maker cannot make (those
/// of a cell at a pole) are left to the tile check.
std::vector<std::string> TilesToMake(const std::vector<Job>& jobs,
                                     const std::function<bool(const std::string&)>& present);

/// Fails every waiting job whose cell is known and whose tiles `check` finds wrong, with what
/// it says ("" when they are right).
void CheckTiles(std::vector<Job>& jobs, const std::function<std::string(const SourceCell&)>& check);

/// Fails every waiting job that its check refuses: one that the checker says the converter
/// could not convert, and with `strict` one with findings or whose findings are not known. The
/// message points to the check, with `no_heights` to that of a conversion without heights.
void RefuseChecked(std::vector<Job>& jobs, bool strict, bool no_heights);

/// Gives every waiting job, in their order, the first free name of the series of its source's
/// stem in `names`, which takes it; with `keep_temp` the output and the temporary file share the
/// number. A job whose series has no free name left fails.
void NameOutputs(std::vector<Job>& jobs, NameBook& names, bool keep_temp);

/// Gives `job` the names of number `number` of its source's series: the output's, with
/// `keep_temp` the temporary file's, and the first of the series when it is another.
void NameJob(Job& job, int number, bool keep_temp);

/// What the summary says of a series without a free name: "LAKES.ASM to LAKES98.ASM all exist".
std::string NoFreeName(const std::string& stem);

}  // namespace batch
