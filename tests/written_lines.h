#pragma once

#include <memory>
#include <string>

#include "base/channels.h"
#include "base/run.h"
#include "tests/scratch_folder.h"

/// A run whose write channel is open on a file of a scratch folder, for the tests of the
/// writers: `Written()` closes the channel and gives the bytes it took.
class WritingRun {
 public:
  WritingRun() { OpenChannel(run->Files, kWriteChannel, "WRITTEN.TXT", ChannelMode::TextWriting); }

  Run& operator*() { return *run; }
  Run* operator->() { return run.get(); }

  std::string Written() {
    CloseChannel(run->Files, kWriteChannel);
    return folder.Get("WRITTEN.TXT");
  }

  TempFolder folder;

 private:
  std::unique_ptr<Run> run = std::make_unique<Run>();  // the channel table is large
};
