#include "lifting/source_pass.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/failure_of.h"
#include "tests/scratch_folder.h"

namespace {

// A disk that is full from the first byte on, under the name of the temporary file; the lines
// of the source go on to a header that cannot be taken apart a few lines after the first block
// of TEMP1.TMP is full. The block fails first, named by the line that filled it, whether the
// block was written at once or by a thread of its own while the pass went on.
TEST(LiftHeights, AFullDiskFailsBeforeTheLinesReadAfterTheBlock) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  std::string source = "lwmfileheader 513, 2\r\n";
  std::size_t written = 22;  // "lwmfileheader 768, 2" CR LF
  long filled = 0;           // the line at which TEMP1.TMP holds a block of 65536 bytes
  for (long line = 2; line < 900; ++line) {
    std::string copied = "copied line " + std::to_string(line + 1000) + std::string(80, '.');
    source += copied + "\r\n";
    written += copied.size() + 2;
    if (filled == 0 && written >= 65536) filled = line;
  }
  const long bad = filled + 3;
  source.insert(source.find("copied line " + std::to_string(bad + 1000)), "lwmpoly2 3\r\n");

  for (bool full : {false, true}) {
    SCOPED_TRACE(full ? "on a full disk" : "on a disk with room");
    TempFolder folder;
    folder.Put("SRC.LWM", source);
    if (full) std::filesystem::create_symlink("/dev/full", "TEMP1.TMP");
    auto run = std::make_unique<::Run>();
    run->Mode = ConversionMode::NoHeights;
    OpenChannel(run->Files, kReadChannel, "SRC.LWM", ChannelMode::TextReading);
    EXPECT_EQ(FailureOf([&] { LiftHeights(*run); }), full ? kDiskFull : kInvalidArgument);
    EXPECT_EQ(run->Files.List[kReadChannel].LineNumber, full ? filled : bad);
    CloseAllQuietly(run->Files);
  }
}

}  // namespace
