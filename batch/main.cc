#include <cstdio>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "batch/options.h"
#include "batch/processes.h"
#include "batch/programs.h"
#include "orolift_version.h"

int main(int argc, char** argv) {
  batch::NoteProgramName(argv[0]);
  std::vector<std::string> args(argv + 1, argv + argc);
  batch::ParsedOptions parsed = batch::ParseOptions(args);
  if (parsed.Values.Help) {
    std::fputs(batch::HelpText().c_str(), stdout);
    return batch::kAllConverted;
  }
  if (parsed.Values.Version) {
    std::printf("orolift-batch %s\n", kOroliftVersion);
    return batch::kAllConverted;
  }
  if (!parsed.Error.empty()) {
    std::fprintf(stderr, "orolift-batch: %s\nTry 'orolift-batch --help'.\n", parsed.Error.c_str());
    return batch::kWrongUsage;
  }
  batch::CatchSignals();
  return batch::RunBatch(parsed.Values, stdout, stderr);
}
