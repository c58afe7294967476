/*
 * Turns what was read of the sources into jobs and then narrows and names them in passes over the
 * job list. A pass acts only on jobs that are still Waiting, so a job keeps the message of its
 * first failure, asks for no tiles and takes no output name. What depends on files comes in
 * through callbacks or as a filled NameBook.
 */
#include "batch/plan.h"

#include <set>

#include "batch/converter_dialogue.h"

namespace batch {

Job PlanJob(const Source& source, const SourceRead& read) {
  Job job;
  job.From = source;
  job.ConverterName = NameForConverter(source.FileName);
  job.Cell = read.Cell;
  if (!read.Unreadable.empty()) {
    job.Now = State::Failed;
    job.Message = read.Unreadable;
  }
  return job;
}

std::vector<std::string> TilesToMake(const std::vector<Job>& jobs,
                                     const std::function<bool(const std::string&)>& present) {
  std::set<std::string> wanted;
  for (const Job& job : jobs) {
    if (job.Now != State::Waiting || !job.Cell.Read) continue;
    for (const std::string& tile : job.Cell.Tiles) {
      std::string corner = TileCorner(tile);
      // A tile without a corner name is dropped before present is asked. A corner already wanted
      // is not looked up again, so a missing tile shared by two jobs costs one lookup.
      if (!corner.empty() && !wanted.contains(corner) && !present(tile)) wanted.insert(corner);
    }
  }
  return {wanted.begin(), wanted.end()};
}

void CheckTiles(std::vector<Job>& jobs,
                const std::function<std::string(const SourceCell&)>& check) {
  for (Job& job : jobs) {
    if (job.Now != State::Waiting || !job.Cell.Read) continue;
    if (std::string wrong = check(job.Cell); !wrong.empty()) {
      job.Now = State::Failed;
      job.Message = wrong;
    }
  }
}

void RefuseChecked(std::vector<Job>& jobs, bool strict, bool no_heights) {
  for (Job& job : jobs) {
    const SourceCheck& check = job.Check;
    if (job.Now != State::Waiting || !check.Ran) continue;
    if (check.Unconvertible) {
      job.Message = "the converter could not convert it, as orolift-check finds: " +
                    (check.Findings ? SeeFindings(*check.Findings, job.From.Named, no_heights)
                                    : SeeCheck(job.From.Named, no_heights));
    } else if (!strict || check.Findings == 0) {
      // An unknown count is an empty optional, which does not equal 0, so under strict such a job
      // goes on to be refused. Without strict no count, known or not, stops it.
      continue;
    } else if (check.Findings) {
      job.Message = SeeFindings(*check.Findings, job.From.Named, no_heights);
    } else {
      job.Message = "its findings are not known (" + check.Trouble + ")";
    }
    job.Now = State::Failed;
  }
}

std::string NoFreeName(const std::string& stem) {
  return SeriesName(stem, 0, ".ASM") + " to " + SeriesName(stem, kLastSeriesNumber, ".ASM") +
         " all exist";
}

void NameOutputs(std::vector<Job>& jobs, NameBook& names, bool keep_temp) {
  for (Job& job : jobs) {
    if (job.Now != State::Waiting) continue;
    std::string stem = Stem(job.From.FileName);
    std::optional<int> number =
        keep_temp ? names.Claim(stem, {".ASM", ".TMP"}) : names.Claim(stem, {".ASM"});
    if (!number) {
      job.Now = State::Failed;
      job.Message = "no free output name: " + NoFreeName(stem);
      continue;
    }
    NameJob(job, *number, keep_temp);
  }
}

// Sets all four naming fields, so a job that placing names again under a higher number keeps
// nothing of its earlier names. Number 2 of LAKES gives LAKES2.ASM with LAKES.ASM as Wanted;
// number 0 leaves Wanted empty.
void NameJob(Job& job, int number, bool keep_temp) {
  std::string stem = Stem(job.From.FileName);
  job.Number = number;
  job.Output = SeriesName(stem, number, ".ASM");
  job.Temp = keep_temp ? SeriesName(stem, number, ".TMP") : "";
  job.Wanted = number > 0 ? SeriesName(stem, 0, ".ASM") : "";
}

}  // namespace batch
