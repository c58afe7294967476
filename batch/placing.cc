#include "batch/placing.h"

#include <cerrno>
#include <cstring>

#include "batch/plan.h"

namespace batch {

namespace {

std::string CannotPut(const OutputFolder& folder, int error) {
  return "the output cannot be put into " + folder.Shown + ": " + std::strerror(error);
}

// Both files under their names without replacing any, or none: 0, EEXIST or another error.
int PlaceBoth(const std::string& produced, const std::string& produced_temp,
              const std::string& output, const std::string& temp) {
  int placed = PlaceWithoutReplacing(produced, output);
  if (placed != 0 || produced_temp.empty()) return placed;
  placed = PlaceWithoutReplacing(produced_temp, temp);
  // The output goes back, to be placed with the temporary file under the next free number.
  if (placed != 0 && PlaceReplacing(output, produced) != 0) return errno;
  return placed;
}

std::string PlaceFree(Job& job, const std::string& produced, const std::string& produced_temp,
                      OutputFolder& folder) {
  const bool temp = !produced_temp.empty();
  const std::string stem = Stem(job.From.FileName);
  for (;;) {
    int placed = PlaceBoth(produced, produced_temp, folder.Path + "/" + job.Output,
                           folder.Path + "/" + job.Temp);
    if (placed == 0) return "";
    if (placed != EEXIST) return CannotPut(folder, placed);
    // Another program took the name since the batch started: the next free one.
    folder.Names.Take(job.Output);
    if (temp) folder.Names.Take(job.Temp);
    std::optional<int> number = temp ? folder.Names.Claim(stem, {".ASM", ".TMP"}, job.Number + 1)
                                     : folder.Names.Claim(stem, {".ASM"}, job.Number + 1);
    if (!number) return "no free output name: " + NoFreeName(stem);
    NameJob(job, *number, temp);
  }
}

std::string PlaceReplacingBoth(const Job& job, const std::string& produced,
                               const std::string& produced_temp, const OutputFolder& folder) {
  // The temporary file first: should it fail, the older output of the name stays whole.
  int placed =
      produced_temp.empty() ? 0 : PlaceReplacing(produced_temp, folder.Path + "/" + job.Temp);
  if (placed == 0) placed = PlaceReplacing(produced, folder.Path + "/" + job.Output);
  return placed == 0 ? "" : CannotPut(folder, placed);
}

}  // namespace

std::string PlaceOutputs(Job& job, const std::string& produced, const std::string& produced_temp,
                         OutputFolder& folder) {
  std::string why = folder.Overwrite ? PlaceReplacingBoth(job, produced, produced_temp, folder)
                                     : PlaceFree(job, produced, produced_temp, folder);
  if (!why.empty()) {
    Discard(produced);
    Discard(produced_temp);
  }
  return why;
}

}  // namespace batch
