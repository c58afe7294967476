#include "control/output_naming.h"

#include "base/console_forms.h"
#include "base/failures.h"
#include "base/numbers.h"
#include "base/texts.h"
#include "host/files.h"

void ReopenSource(Run& run) {
  OpenChannel(run.Files, kReadChannel, run.SourceName, ChannelMode::TextReading);
}

bool NameOutput(Run& run) {
  // A name is free only when nothing of that name is there, whatever its letter case: a file
  // that merely cannot be opened must not be replaced.
  for (int index = 0; index <= 98; ++index) {
    std::string name = "OUTPUT";
    if (index > 0) name += DropLeadingBlanks(NumberText(static_cast<float>(index)));
    name += ".ASM";
    std::string path;
    bool exists = false;
    FailUnless0(host::Resolve(name, path, exists));
    if (!exists) {
      run.OutputName = name;
      return true;
    }
  }
  PlainLine(run.Screen, "no free output name: OUTPUT.ASM to OUTPUT98.ASM all exist");
  return false;
}
