/*
 * Ties the write channel to the run's record of its unfinished file and to the removal on
 * interrupt: opening sets up both, and a successful close withdraws them.
 */
#include "lifting/written_file.h"

#include "host/interrupts.h"

void OpenWrittenFile(Run& run, std::string_view name) {
  host::InterruptHold hold;  // the file and the knowledge of it come into being together
  OpenChannel(run.Files, kWriteChannel, name, ChannelMode::TextWriting);
  const Channel& written = run.Files.List[kWriteChannel];
  run.Unfinished = UnfinishedFile{true, std::string(name), written.Path, written.Key};
  host::RemoveOnInterrupt(run.Unfinished.Name, written.Path, written.Key, written.File);
}

int FinishWrittenFile(Run& run) {
  host::InterruptHold hold;
  int failure = TryCloseChannel(run.Files, kWriteChannel);
  // After a failed close both stay, so the file still counts as unfinished.
  if (failure == 0) {
    run.Unfinished = UnfinishedFile{};
    host::KeepOnInterrupt();
  }
  return failure;
}
