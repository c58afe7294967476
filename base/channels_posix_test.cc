// Letter case in names on a file system that keeps names differing only in case apart: the
// exact name wins, otherwise the first in byte order.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "base/channels.h"
#include "tests/scratch_folder.h"

namespace {

TEST(ChannelNames, ExactNameWinsOtherwiseFirstInByteOrder) {
  TempFolder folder;
  auto channels = std::make_unique<Channels>();
  folder.Put("ab.txt", "lower\r\n");
  folder.Put("AB.TXT", "upper\r\n");
  folder.Put("Ab.txt", "mixed\r\n");
  struct Case {
    const char* Name;
    const char* Line;
  };
  const Case cases[] = {
      {"ab.txt", "lower"}, {"AB.TXT", "upper"}, {"Ab.txt", "mixed"},
      {"aB.txt", "upper"}, {"ab.TXT", "upper"}, {"C:aB.TxT", "upper"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    OpenChannel(*channels, 5, c.Name, ChannelMode::TextReading);
    std::string line;
    ReadLine(*channels, 5, line);
    EXPECT_EQ(line, c.Line);
    EXPECT_TRUE(AtEnd(*channels, 5));
    CloseChannel(*channels, 5);
  }
  // Writing goes to the same file that reading finds, and makes no new one.
  OpenChannel(*channels, 6, "aB.TXT", ChannelMode::TextWriting);
  WriteLine(*channels, 6, "written");
  CloseChannel(*channels, 6);
  EXPECT_EQ(folder.Get("AB.TXT"), "written\r\n");
  EXPECT_EQ(folder.Get("ab.txt"), "lower\r\n");
  EXPECT_EQ(folder.Get("Ab.txt"), "mixed\r\n");
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"AB.TXT", "Ab.txt", "ab.txt"}));
}

}  // namespace
