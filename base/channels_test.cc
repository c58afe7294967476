#include "base/channels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/failures.h"
#include "tests/failure_of.h"
#include "tests/scratch_folder.h"

namespace {

using Lines = std::vector<std::string>;

// Shows the bytes of a text with its control characters spelled out, for failure messages.
std::string Shown(const std::string& text) {
  std::string shown;
  for (unsigned char c : text) {
    if (c == '\r') {
      shown += "<CR>";
    } else if (c == '\n') {
      shown += "<LF>";
    } else if (c < 32 || c >= 127) {
      shown += "<" + std::to_string(c) + ">";
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown.size() > 200 ? shown.substr(0, 200) + "..." : shown;
}

class ChannelConventions : public testing::Test {
 protected:
  void TearDown() override { CloseAllQuietly(*channels); }

  // Every line of text-reading channel `number` until its end-of-file test turns true; the
  // test is asked twice each time to show that it reads nothing.
  Lines ReadAll(int number) {
    Lines lines;
    while (!AtEnd(*channels, number)) {
      EXPECT_FALSE(AtEnd(*channels, number));
      std::string line = "left over";
      ReadLine(*channels, number, line);
      lines.push_back(line);
    }
    return lines;
  }

  // The lines of a file holding `bytes`, read on channel 5, which is closed again; also checks
  // that reading past the end is failure 62.
  Lines LinesOf(const std::string& bytes) {
    folder.Put("IN.TXT", bytes);
    OpenChannel(*channels, 5, "IN.TXT", ChannelMode::TextReading);
    Lines lines = ReadAll(5);
    std::string line;
    EXPECT_EQ(FailureOf([&] { ReadLine(*channels, 5, line); }), 62);
    EXPECT_EQ(FailureOf([&] { ReadLine(*channels, 5, line); }), 62);
    EXPECT_TRUE(AtEnd(*channels, 5));
    CloseChannel(*channels, 5);
    return lines;
  }

  std::vector<std::string> FolderEntries(const std::filesystem::path& where = ".") {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(where))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempFolder folder;
  std::unique_ptr<Channels> channels = std::make_unique<Channels>();
};

std::string Bytes(const char* text, std::size_t size) {
  return std::string(text, size);
}

// ---- The line reading and the end-of-file test ----

TEST_F(ChannelConventions, LineEndsAndControlBytes) {
  struct Case {
    std::string In;
    Lines Out;
  };
  const Case cases[] = {
      {"ab\r\ncd", {"ab", "cd"}},
      {"ab\r\ncd\r\n", {"ab", "cd"}},
      {"ab\r\ncd\x1a", {"ab", "cd"}},
      {"ab\r\ncd\r\n\x1a", {"ab", "cd"}},
      {"ab\ncd\n\r", {"ab\ncd\n\r"}},  // in a file with a CR, an LF never ends a line
      {"ab\ncd\r", {"ab\ncd"}},
      {"ab\rcd\r\n", {"ab", "cd"}},
      {"ab\r\r\n", {"ab", ""}},
      {"ab\x1a"
       "cd",
       {"ab"}},
      {"ab\x1a"
       "cd\r\nef\r\n",
       {"ab"}},
      {"ab\r\n\x1a\r\nzz\r\n", {"ab"}},
      {Bytes("a\0b\r\n", 5), {"ab"}},
      {Bytes("\0\0a\0\0\r\n", 7), {"a"}},
      {"", {}},
      {"\x1a", {}},
      {"\x1a"
       "ab\r\n",
       {}},
      {"ab\r\n\r\n", {"ab", ""}},
      {"\r\n", {""}},
      {"\r\n\r\n\r\n", {"", "", ""}},
      {"\r", {""}},
      {"ab\r", {"ab"}},
      {"ab\rcd", {"ab", "cd"}},
      {"ab\n\rcd\r\n", {"ab\n\rcd"}},      // a CR right after an LF of the line stays
      {"ab\n\n\rcd\r\n", {"ab\n\n\rcd"}},  // also after several LFs
      {"ab\n\r\r\nx", {"ab\n\r", "x"}},    // a CR after that CR ends the line
      {"ab\n\r\ncd", {"ab\n\r\ncd"}},
      {"\nab\r\n", {"\nab"}},
      {"\n\r\n", {"\n\r\n"}},
      {"ab\r\x1a", {"ab"}},
      {Bytes("ab\r\0\n", 5), {"ab", "\n"}},  // only an LF right after the CR is its line end
      {Bytes("\0", 1), {""}},
      {Bytes("\0\x1a", 2), {""}},
      {"  ab  \r\n\t\r\n", {"  ab  ", "\t"}},
      {"\xe4\xf6\xfc\xff\r\n", {"\xe4\xf6\xfc\xff"}},
      {"a\x1b"
       "b\x7f\r\n",
       {"a\x1b"
        "b\x7f"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.In));
    EXPECT_EQ(LinesOf(c.In), c.Out);
  }
}

// A file that holds no CR at all has its lines ended by LF, the LF not part of the line; one CR
// anywhere, even past the Ctrl-Z or far behind the first window, keeps the reading above.
TEST_F(ChannelConventions, LfEndsTheLinesOfAFileWithoutCr) {
  struct Case {
    std::string In;
    Lines Out;
  };
  const std::string nuls(kReadWindow + 5000, '\0');  // dropped, and the first window all of them
  const Case cases[] = {
      {"ab\ncd\n", {"ab", "cd"}},
      {"ab\ncd", {"ab", "cd"}},
      {"ab\n\ncd\n", {"ab", "", "cd"}},
      {"\n", {""}},
      {"\n\n\n", {"", "", ""}},
      {"ab\ncd\x1a"
       "ef\n",
       {"ab", "cd"}},
      {"ab\n\x1a\n", {"ab"}},
      {Bytes("a\0b\n\0\ncd", 9), {"ab", "", "cd"}},
      {"  ab  \n\t\n", {"  ab  ", "\t"}},
      {"\xe4\xff\n", {"\xe4\xff"}},
      {nuls + "ab\ncd\n", {"ab", "cd"}},
      // A CR anywhere: the LFs stay in the lines.
      {"ab\ncd\n\x1a\r", {"ab\ncd\n"}},
      {"\rab\ncd\n", {"", "ab\ncd\n"}},
      {nuls + "ab\ncd\r\n", {"ab\ncd"}},
      {"ab\ncd" + nuls + "\r", {"ab\ncd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.In));
    EXPECT_EQ(LinesOf(c.In), c.Out);
  }
}

// A line taken in place from the window is what ReadLine would have given, counted alike, and
// the lines after it are read as before; the window stops at a NUL and a Ctrl-Z.
TEST_F(ChannelConventions, LinesTakenInPlaceFromTheWindow) {
  constexpr char kBytes[] = "ab\r\ncd\rx\ny\r\nz\0w\r\n\x1a";
  folder.Put("IN.TXT", std::string(kBytes, sizeof kBytes - 1));
  OpenChannel(*channels, 5, "IN.TXT", ChannelMode::TextReading);
  EXPECT_TRUE(PlainWindow(*channels, 5).empty());  // nothing read yet
  std::string line;
  ReadLine(*channels, 5, line);
  EXPECT_EQ(line, "ab");
  std::string_view window = PlainWindow(*channels, 5);
  ASSERT_EQ(window, std::string_view("cd\rx\ny\r\nz"));
  EXPECT_EQ(window.data()[window.size()], '\0');
  TakePlainLine(*channels, 5, 2);  // "cd", ended by a CR alone
  EXPECT_EQ(channels->List[5].LineNumber, 2);
  EXPECT_EQ(PlainWindow(*channels, 5), std::string_view("x\ny\r\nz"));
  TakePlainLine(*channels, 5, 3);  // "x" LF "y", and the LF after its CR
  EXPECT_EQ(channels->List[5].LineNumber, 3);
  EXPECT_EQ(ReadAll(5), Lines({"zw"}));
  EXPECT_TRUE(PlainWindow(*channels, 5).empty());  // after the Ctrl-Z
  CloseChannel(*channels, 5);

  // In a file without CR the LF is the line end, and takes no LF after it with it.
  folder.Put("IN.TXT", "ab\ncd\nx\n\ny\n");
  OpenChannel(*channels, 5, "IN.TXT", ChannelMode::TextReading);
  EXPECT_EQ(LineEndOf(*channels, 5), '\r');  // not known before the first bytes are read
  ReadLine(*channels, 5, line);
  EXPECT_EQ(line, "ab");
  EXPECT_EQ(LineEndOf(*channels, 5), '\n');
  ASSERT_EQ(PlainWindow(*channels, 5), std::string_view("cd\nx\n\ny\n"));
  TakePlainLine(*channels, 5, 2);
  TakePlainLine(*channels, 5, 1);
  EXPECT_EQ(channels->List[5].LineNumber, 3);
  EXPECT_EQ(PlainWindow(*channels, 5), std::string_view("\ny\n"));
  EXPECT_EQ(ReadAll(5), Lines({"", "y"}));
}

TEST_F(ChannelConventions, EmptyFileEndsAtOnce) {
  folder.Put("EMPTY.TXT", "");
  OpenChannel(*channels, 5, "EMPTY.TXT", ChannelMode::TextReading);
  EXPECT_TRUE(AtEnd(*channels, 5));
  std::string line;
  EXPECT_EQ(FailureOf([&] { ReadLine(*channels, 5, line); }), 62);
}

TEST_F(ChannelConventions, EndOfFileTestAfterEachLine) {
  struct Case {
    std::string In;
    std::vector<bool> AtEndAfter;  // the test after each line read
  };
  const Case cases[] = {
      {"ab\r\ncd", {false, true}},
      {"ab\r\ncd\r\n", {false, true}},
      {"ab\r\ncd\r\n\x1a", {false, true}},
      {"ab\r\ncd\r\n\r\n", {false, false, true}},
      {"ab\x1a"
       "cd",
       {true}},
      {"ab\ncd", {false, true}},
      {"ab\ncd\n", {false, true}},
      {"ab\ncd\n\n", {false, false, true}},
      {"ab\ncd\n\x1a", {false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.In));
    folder.Put("IN.TXT", c.In);
    OpenChannel(*channels, 5, "IN.TXT", ChannelMode::TextReading);
    EXPECT_FALSE(AtEnd(*channels, 5));
    for (bool expected : c.AtEndAfter) {
      std::string line;
      ReadLine(*channels, 5, line);
      EXPECT_EQ(AtEnd(*channels, 5), expected) << "after \"" << Shown(line) << '"';
    }
    CloseChannel(*channels, 5);
  }
}

TEST_F(ChannelConventions, LinesUpToTheLongestText) {
  EXPECT_EQ(LinesOf(std::string(32767, 'x') + "\r\nend\r\n"),
            (Lines{std::string(32767, 'x'), "end"}));
  EXPECT_EQ(LinesOf(std::string(32767, 'x')), Lines{std::string(32767, 'x')});
  // LFs count as characters of the line; NULs are dropped and do not.
  std::string with_lf = std::string(16000, 'x') + "\n" + std::string(16766, 'x');
  EXPECT_EQ(LinesOf(with_lf + "\r\n"), Lines{with_lf});
  std::string with_nul = std::string(20000, 'x') + std::string(100, '\0') + std::string(12767, 'y');
  EXPECT_EQ(LinesOf(with_nul + "\r\n"), Lines{std::string(20000, 'x') + std::string(12767, 'y')});
}

TEST_F(ChannelConventions, LineLongerThanATextIsFailure14) {
  const std::string too_long[] = {
      std::string(32768, 'x') + "\r\n",
      std::string(32768, 'x'),
      std::string(32767, 'x') + "\n\r\n",
      std::string(100000, 'x'),
      // LFs behind a line ended by CR LF are all of one line, here a long one
      [] {
        std::string lines;
        for (int i = 0; i < 5000; ++i) lines += "lwmpoint 1, 2\n";
        return lines;
      }(),
  };
  for (const std::string& bytes : too_long) {
    SCOPED_TRACE(bytes.size());
    folder.Put("LONG.TXT", "first\r\n" + bytes);
    OpenChannel(*channels, 5, "LONG.TXT", ChannelMode::TextReading);
    std::string line;
    ReadLine(*channels, 5, line);
    EXPECT_EQ(line, "first");
    EXPECT_EQ(FailureOf([&] { ReadLine(*channels, 5, line); }), 14);
    CloseChannel(*channels, 5);
  }
}

// The reader takes the file in windows of 64 KiB. Each small case of bytes is placed so that it
// straddles the end of the first and of the second window at every offset, behind filler lines
// and a run of "q" that become part of its first line.
TEST_F(ChannelConventions, LinesAcrossTheReadWindow) {
  struct Case {
    std::string In;
    Lines Out;
  };
  const Case cases[] = {
      {"\r\nab\r\n", {"", "ab"}},
      {"\r\r\nab\r\n", {"", "", "ab"}},
      {"\rab\r\n", {"", "ab"}},
      {"\n\rab\r\n", {"\n\rab"}},
      {"\n\n\r\r\nab", {"\n\n\r", "ab"}},
      {Bytes("\0\0\r\n\0ab", 7), {"", "ab"}},
      {Bytes("\r\0\nab\r\n", 7), {"", "\nab"}},
      {"\r\n\x1a"
       "zz\r\n",
       {""}},
      {"\x1a"
       "zz\r\n",
       {""}},
      {"\r\n\r\n", {"", ""}},
      {"\r\x1a"
       "zz",
       {""}},
  };
  // The same in files without CR, behind filler lines ended by LF.
  const Case lf_cases[] = {
      {"\nab\n", {"", "ab"}},
      {"\n\nab\n", {"", "", "ab"}},
      {"\n\n", {"", ""}},
      {Bytes("\0\0\n\0ab", 6), {"", "ab"}},
      {Bytes("\n\0\nab", 5), {"", "", "ab"}},
      {"\n\x1a"
       "zz\n",
       {""}},
      {"\x1a"
       "zz\n",
       {""}},
  };
  for (std::size_t boundary : {kReadWindow, 2 * kReadWindow})
    for (const char* end : {"\r\n", "\n"}) {
      Lines filler = {std::string(30000, 'f'), std::string(30000, 'g')};
      if (boundary > kReadWindow) {
        filler.push_back(std::string(32767, 'h'));
        filler.push_back(std::string(32767, 'i'));
      }
      std::string head;
      for (const std::string& line : filler) head += line + end;
      for (const Case& c : std::string_view(end) == "\n" ? std::span<const Case>(lf_cases)
                                                         : std::span<const Case>(cases)) {
        for (std::size_t before = 0; before <= c.In.size() + 1; ++before) {
          // The case's first byte lies `before` bytes ahead of the window's end.
          std::size_t run = boundary - before - head.size();
          SCOPED_TRACE(testing::Message() << Shown(c.In) << " starting " << before
                                          << " bytes before offset " << boundary);
          Lines expected = filler;
          expected.push_back(std::string(run, 'q') + c.Out[0]);
          expected.insert(expected.end(), c.Out.begin() + 1, c.Out.end());
          EXPECT_EQ(LinesOf(head + std::string(run, 'q') + c.In), expected);
        }
      }
    }
}

TEST_F(ChannelConventions, CrAtTheEndOfAWindowAndLfInTheNext) {
  // A first line of 32767 characters and CR LF, then a second line that puts its CR at the
  // last place of the first window.
  const std::string first = std::string(32767, 'a');
  const std::size_t second = kReadWindow - (first.size() + 2) - 1;
  std::string bytes = first + "\r\n" + std::string(second, 'b') + "\r\ntail\r\n";
  ASSERT_EQ(bytes[kReadWindow - 1], '\r');
  ASSERT_EQ(bytes[kReadWindow], '\n');
  EXPECT_EQ(LinesOf(bytes), (Lines{first, std::string(second, 'b'), "tail"}));

  // A file whose first window ends with CR LF, followed by a Ctrl-Z.
  bytes = first + "\r\n" + std::string(second - 1, 'b') + "\r\n\x1a" + "junk\r\n";
  ASSERT_EQ(bytes[kReadWindow], '\x1a');
  EXPECT_EQ(LinesOf(bytes), (Lines{first, std::string(second - 1, 'b')}));
}

TEST_F(ChannelConventions, LongLinesAcrossTheReadWindow) {
  // The third line, of 32767 characters, starts a quarter of a window before the end of the
  // first window and runs over it.
  const std::size_t fill = kReadWindow * 3 / 8 - 2;
  const std::string head = std::string(fill, 'f') + "\r\n" + std::string(fill, 'g') + "\r\n";
  const Lines filler = {std::string(fill, 'f'), std::string(fill, 'g')};
  ASSERT_LT(head.size(), kReadWindow);
  ASSERT_GT(head.size() + 32767, kReadWindow);
  Lines expected = filler;
  expected.push_back(std::string(32767, 'L'));
  EXPECT_EQ(LinesOf(head + std::string(32767, 'L')), expected);
  expected.push_back("z");
  EXPECT_EQ(LinesOf(head + std::string(32767, 'L') + "\r\nz"), expected);

  folder.Put("LONG.TXT", head + std::string(32768, 'L') + "\r\n");
  OpenChannel(*channels, 5, "LONG.TXT", ChannelMode::TextReading);
  std::string line;
  ReadLine(*channels, 5, line);
  ReadLine(*channels, 5, line);
  EXPECT_EQ(line, filler[1]);
  EXPECT_EQ(FailureOf([&] { ReadLine(*channels, 5, line); }), 14);
}

TEST_F(ChannelConventions, ManyLinesOverManyWindows) {
  Lines lines;
  std::string bytes;
  for (int i = 0; i < 60000; ++i) {
    std::string line =
        "lwmpoint " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 37), ' ');
    if (i % 1000 == 999) line.clear();
    lines.push_back(line);
    bytes += line + "\r\n";
  }
  ASSERT_GT(bytes.size(), 10 * kReadWindow);
  EXPECT_EQ(LinesOf(bytes), lines);
  EXPECT_EQ(LinesOf(bytes + "\x1a"), lines);
  Lines with_empty = lines;
  with_empty.push_back("");
  EXPECT_EQ(LinesOf(bytes + "\r\n"), with_empty);
}

TEST_F(ChannelConventions, ManyLfLinesOverManyWindows) {
  Lines lines;
  std::string bytes;
  for (int i = 0; i < 60000; ++i) {
    std::string line =
        "lwmpoint " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 37), ' ');
    if (i % 1000 == 999) line.clear();
    lines.push_back(line);
    bytes += line + "\n";
  }
  ASSERT_GT(bytes.size(), 10 * kReadWindow);
  EXPECT_EQ(LinesOf(bytes), lines);
  Lines with_empty = lines;
  with_empty.push_back("");
  EXPECT_EQ(LinesOf(bytes + "\n"), with_empty);
  // One CR at the very end makes it all one line, too long for a text.
  folder.Put("IN.TXT", bytes + "\r");
  OpenChannel(*channels, 5, "IN.TXT", ChannelMode::TextReading);
  std::string line;
  EXPECT_EQ(FailureOf([&] { ReadLine(*channels, 5, line); }), 14);
}

// ---- The line writing ----

TEST_F(ChannelConventions, LineWritingAddsCrLf) {
  struct Case {
    Lines In;
    std::string Bytes;
  };
  const Case cases[] = {
      {{"abc"}, "abc\r\n"},
      {{""}, "\r\n"},
      {{"", ""}, "\r\n\r\n"},
      {{}, ""},
      {{"  a  ", "\t"}, "  a  \r\n\t\r\n"},
      {{"a\rb", "c\nd", "\r\n"}, "a\rb\r\nc\nd\r\n\r\n\r\n"},
      {{Bytes("a\0b\x1a", 4)}, Bytes("a\0b\x1a\r\n", 6)},
      {{"\xe4\xff"}, "\xe4\xff\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.Bytes));
    OpenChannel(*channels, 6, "OUT.TXT", ChannelMode::TextWriting);
    for (const std::string& line : c.In) WriteLine(*channels, 6, line);
    CloseChannel(*channels, 6);
    EXPECT_EQ(folder.Get("OUT.TXT"), c.Bytes);
  }
}

TEST_F(ChannelConventions, ManyLinesWrittenAndReadBack) {
  Lines lines;
  std::string bytes;
  for (int i = 0; i < 40000; ++i) {
    std::string line = i % 5000 == 0 ? std::string(32767, 'w') : "LWMPoint3 " + std::to_string(i);
    lines.push_back(line);
    bytes += line + "\r\n";
  }
  OpenChannel(*channels, 6, "TEMP1.TMP", ChannelMode::TextWriting);
  for (const std::string& line : lines) WriteLine(*channels, 6, line);
  CloseAllChannels(*channels);
  EXPECT_EQ(folder.Get("TEMP1.TMP"), bytes);
  EXPECT_EQ(LinesOf(bytes), lines);
}

TEST_F(ChannelConventions, WritingEmptiesAnExistingFile) {
  folder.Put("OLD.TXT", "old contents\r\n");
  OpenChannel(*channels, 6, "OLD.TXT", ChannelMode::TextWriting);
  CloseChannel(*channels, 6);
  EXPECT_TRUE(std::filesystem::exists("OLD.TXT"));
  EXPECT_EQ(folder.Get("OLD.TXT"), "");

  folder.Put("OLD.TXT", std::string(1000, 'o'));
  OpenChannel(*channels, 6, "OLD.TXT", ChannelMode::TextWriting);
  WriteLine(*channels, 6, "new");
  CloseChannel(*channels, 6);
  EXPECT_EQ(folder.Get("OLD.TXT"), "new\r\n");

  OpenChannel(*channels, 6, "NEW.TXT", ChannelMode::TextWriting);
  CloseChannel(*channels, 6);
  EXPECT_TRUE(std::filesystem::exists("NEW.TXT"));
  EXPECT_EQ(folder.Get("NEW.TXT"), "");
}

TEST_F(ChannelConventions, ClosingWritesOutEverything) {
  OpenChannel(*channels, 6, "A.TXT", ChannelMode::TextWriting);
  OpenChannel(*channels, 7, "B.TXT", ChannelMode::TextWriting);
  WriteLine(*channels, 6, "a");
  WriteLine(*channels, 7, "b");
  CloseAllChannels(*channels);
  EXPECT_EQ(folder.Get("A.TXT"), "a\r\n");
  EXPECT_EQ(folder.Get("B.TXT"), "b\r\n");
  EXPECT_FALSE(IsOpen(*channels, 6));
  EXPECT_FALSE(IsOpen(*channels, 7));

  // Closing a closed channel does nothing; a closed number opens again in another mode.
  CloseChannel(*channels, 6);
  OpenChannel(*channels, 6, "A.TXT", ChannelMode::TextReading);
  EXPECT_EQ(ReadAll(6), Lines{"a"});
  CloseChannel(*channels, 6);
  OpenChannel(*channels, 6, "A.TXT", ChannelMode::ByteReading);
  EXPECT_TRUE(IsOpen(*channels, 6));

  CloseAllQuietly(*channels);
  EXPECT_FALSE(IsOpen(*channels, 6));
}

// ---- The byte reading ----

TEST_F(ChannelConventions, ByteReadingAtPositions) {
  folder.Put("T.BIN", "\x01\x02\x03\x04\x05");
  OpenChannel(*channels, 1, "T.BIN", ChannelMode::ByteReading);
  struct Case {
    long double Position;
    std::size_t Size;
    std::string Bytes;
    bool AtEndAfter;
  };
  const Case cases[] = {
      {1, 2, "\x01\x02", false},
      {4, 2, "\x04\x05", false},
      {1, 5, "\x01\x02\x03\x04\x05", false},
      {5, 2, Bytes("\x05\0", 2), true},
      {6, 3, Bytes("\0\0\0", 3), true},
      {1, 2, "\x01\x02", false},  // the test follows the last reading
      {1000, 2, Bytes("\0\0", 2), true},
      {3, 1, "\x03", false},
      {1, 6, Bytes("\x01\x02\x03\x04\x05\0", 6), true},
      {2147483647.0L, 2, Bytes("\0\0", 2), true},
      // positions are rounded, ties to even
      {1.5L, 1, "\x02", false},
      {2.5L, 1, "\x02", false},
      {0.6L, 1, "\x01", false},
      {3.4L, 1, "\x03", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "position " << static_cast<double>(c.Position) << ", " << c.Size << " bytes");
    std::string buffer(c.Size + 1, '#');
    ReadBytes(*channels, 1, c.Position, buffer.data(), c.Size);
    EXPECT_EQ(buffer.substr(0, c.Size), c.Bytes);
    EXPECT_EQ(buffer.back(), '#');  // the buffer keeps its length
    EXPECT_EQ(AtEnd(*channels, 1), c.AtEndAfter);
  }
}

TEST_F(ChannelConventions, BytePositionBelow1IsFailure63) {
  folder.Put("T.BIN", "\x01\x02");
  OpenChannel(*channels, 1, "T.BIN", ChannelMode::ByteReading);
  char buffer[2] = {'#', '#'};
  for (long double position : {0.0L, -1.0L, 0.4L, 0.5L, -0.6L, -2147483648.0L}) {
    EXPECT_EQ(FailureOf([&] { ReadBytes(*channels, 1, position, buffer, 2); }), 63)
        << static_cast<double>(position);
    EXPECT_EQ(FailureOf([&] { ReadBytes(*channels, 1, position, buffer, 0); }), 63)
        << "empty buffer at " << static_cast<double>(position);
  }
  for (long double position : {2147483648.0L, 3e9L, -3e9L}) {
    EXPECT_EQ(FailureOf([&] { ReadBytes(*channels, 1, position, buffer, 2); }), 6)
        << static_cast<double>(position);
  }
  EXPECT_EQ(buffer[0], '#');
  EXPECT_EQ(buffer[1], '#');
}

TEST_F(ChannelConventions, EmptyByteBufferReadsNothing) {
  folder.Put("T.BIN", "\x01\x02");
  OpenChannel(*channels, 1, "T.BIN", ChannelMode::ByteReading);
  char buffer[2] = {'#', '#'};
  ReadBytes(*channels, 1, 2, buffer, 2);
  EXPECT_TRUE(AtEnd(*channels, 1));
  ReadBytes(*channels, 1, 1, buffer, 0);
  EXPECT_EQ(buffer[0], '\x02');
  EXPECT_EQ(buffer[1], '\0');
  EXPECT_TRUE(AtEnd(*channels, 1));
}

TEST_F(ChannelConventions, MissingFileForByteReadingIsCreatedEmpty) {
  OpenChannel(*channels, 1, "N47E007.DEM", ChannelMode::ByteReading);
  EXPECT_TRUE(std::filesystem::exists("N47E007.DEM"));
  EXPECT_FALSE(AtEnd(*channels, 1));
  char buffer[2] = {'#', '#'};
  ReadBytes(*channels, 1, 1, buffer, 2);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], '\0');
  EXPECT_TRUE(AtEnd(*channels, 1));
  CloseChannel(*channels, 1);
  EXPECT_EQ(std::filesystem::file_size("N47E007.DEM"), 0u);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"N47E007.DEM"});
}

TEST_F(ChannelConventions, ByteReadingOfATile) {
  // 1201 by 1201 samples of two bytes; the bytes of the sample at place i are its position.
  std::string tile(1201 * 1201 * 2, '\0');
  for (std::size_t i = 0; i < tile.size(); ++i) tile[i] = static_cast<char>(i * 7 + 3);
  folder.Put("N46E008.DEM", tile);
  OpenChannel(*channels, 4, "N46E008.DEM", ChannelMode::ByteReading);
  for (std::size_t position :
       {std::size_t{1}, std::size_t{2}, std::size_t{1234567}, tile.size() - 1, tile.size()}) {
    char buffer[2];
    ReadBytes(*channels, 4, static_cast<long double>(position), buffer, 2);
    EXPECT_EQ(buffer[0], tile[position - 1]) << position;
    EXPECT_EQ(buffer[1], position < tile.size() ? tile[position] : '\0') << position;
    EXPECT_EQ(AtEnd(*channels, 4), position == tile.size()) << position;
  }
}

// ---- Opening channels ----

TEST_F(ChannelConventions, OpeningAnOpenChannelIsFailure55) {
  folder.Put("A.TXT", "a\r\n");
  folder.Put("B.TXT", "b\r\n");
  OpenChannel(*channels, 5, "A.TXT", ChannelMode::TextReading);
  for (ChannelMode mode :
       {ChannelMode::TextReading, ChannelMode::TextWriting, ChannelMode::ByteReading}) {
    EXPECT_EQ(FailureOf([&] { OpenChannel(*channels, 5, "B.TXT", mode); }), 55);
  }
  EXPECT_EQ(folder.Get("B.TXT"), "b\r\n");
  EXPECT_EQ(ReadAll(5), Lines{"a"});  // the channel keeps its file
}

TEST_F(ChannelConventions, NameFailures) {
  std::filesystem::create_directory("SUB");
  folder.Put("FILE.TXT", "x");
  struct Case {
    std::string Name;
    int ForReading;
    int ForWriting;
    int ForBytes;
  };
  const Case cases[] = {
      {"", 52, 52, 52},
      {"MISSING.TXT", 53, 0, 0},
      {"NOSUCH\\X.TXT", 76, 76, 76},
      {"NOSUCH/X.TXT", 76, 76, 76},
      {"SUB\\NOSUCH\\X.TXT", 76, 76, 76},
      {"FILE.TXT\\X.TXT", 76, 76, 76},  // a file is no folder
      {"A*B.TXT", 64, 64, 64},
      {"A?B.TXT", 64, 64, 64},
      {"A\"B.TXT", 64, 64, 64},
      {"A<B.TXT", 64, 64, 64},
      {"A>B.TXT", 64, 64, 64},
      {"A|B.TXT", 64, 64, 64},
      {"AB:C.TXT", 64, 64, 64},
      {"AB.TXT:", 64, 64, 64},
      {"1:AB.TXT", 64, 64, 64},
      {":AB.TXT", 64, 64, 64},
      {"C::AB.TXT", 64, 64, 64},
      {"SUB\\C:AB.TXT", 64, 64, 64},
      {"A\tB.TXT", 64, 64, 64},
      {"A\x01"
       "B.TXT",
       64, 64, 64},
      {"AB.TXT\x1f", 64, 64, 64},
      {Bytes("A\0B.TXT", 7), 64, 64, 64},
      {"C:MISSING.TXT", 53, 0, 0},
      {"c:FILE.TXT", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.Name));
    int expected[] = {c.ForReading, c.ForWriting, c.ForBytes};
    ChannelMode modes[] = {ChannelMode::TextReading, ChannelMode::TextWriting,
                           ChannelMode::ByteReading};
    for (int m = 0; m < 3; ++m) {
      auto before = FolderEntries();
      auto sub_before = FolderEntries("SUB");
      int failure = FailureOf([&] { OpenChannel(*channels, 5, c.Name, modes[m]); });
      EXPECT_EQ(failure, expected[m]) << "mode " << m;
      EXPECT_EQ(IsOpen(*channels, 5), failure == 0);
      CloseChannel(*channels, 5);
      if (failure != 0) {
        EXPECT_EQ(FolderEntries(), before) << "mode " << m;
        EXPECT_EQ(FolderEntries("SUB"), sub_before) << "mode " << m;
      }
      std::filesystem::remove("MISSING.TXT");
    }
  }
  EXPECT_EQ(folder.Get("FILE.TXT"), "");  // emptied by the one writing open that succeeded
}

// A folder is no file: the file system refuses it in every mode.
TEST_F(ChannelConventions, FolderIsRefusedAsAFile) {
  std::filesystem::create_directory("Tiles");
  for (ChannelMode mode :
       {ChannelMode::TextReading, ChannelMode::TextWriting, ChannelMode::ByteReading}) {
    EXPECT_EQ(FailureOf([&] { OpenChannel(*channels, 5, "TILES", mode); }), 75);
    EXPECT_FALSE(IsOpen(*channels, 5));
  }
  EXPECT_TRUE(std::filesystem::is_directory("Tiles"));
}

TEST_F(ChannelConventions, ChannelNumbersOutsideTheRangeAreFailure52) {
  folder.Put("A.TXT", "a\r\n");
  for (int number : {0, -1, 256, 1000}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(FailureOf([&] { OpenChannel(*channels, number, "A.TXT", ChannelMode::TextReading); }),
              52);
    std::string line;
    EXPECT_EQ(FailureOf([&] { ReadLine(*channels, number, line); }), 52);
    EXPECT_EQ(FailureOf([&] { WriteLine(*channels, number, "x"); }), 52);
    EXPECT_EQ(FailureOf([&] { AtEnd(*channels, number); }), 52);
    EXPECT_FALSE(IsOpen(*channels, number));
  }
  OpenChannel(*channels, 1, "A.TXT", ChannelMode::TextReading);
  OpenChannel(*channels, 255, "A.TXT", ChannelMode::TextReading);
  EXPECT_TRUE(IsOpen(*channels, 255));
}

TEST_F(ChannelConventions, OperationsOnAClosedChannelAreFailure52) {
  std::string line;
  char buffer[2];
  EXPECT_EQ(FailureOf([&] { ReadLine(*channels, 5, line); }), 52);
  EXPECT_EQ(FailureOf([&] { WriteLine(*channels, 6, "x"); }), 52);
  EXPECT_EQ(FailureOf([&] { AtEnd(*channels, 5); }), 52);
  EXPECT_EQ(FailureOf([&] { ReadBytes(*channels, 1, 1, buffer, 2); }), 52);
}

TEST_F(ChannelConventions, OperationsTheModeDoesNotAllow) {
  folder.Put("IN.TXT", "a\r\n");
  folder.Put("T.BIN", "ab");
  OpenChannel(*channels, 5, "IN.TXT", ChannelMode::TextReading);
  OpenChannel(*channels, 6, "OUT.TXT", ChannelMode::TextWriting);
  OpenChannel(*channels, 1, "T.BIN", ChannelMode::ByteReading);
  std::string line;
  char buffer[2];
  EXPECT_EQ(FailureOf([&] { WriteLine(*channels, 5, "x"); }), 54);
  EXPECT_EQ(FailureOf([&] { WriteLine(*channels, 1, "x"); }), 54);
  EXPECT_EQ(FailureOf([&] { ReadLine(*channels, 1, line); }), 54);
  EXPECT_EQ(FailureOf([&] { ReadBytes(*channels, 5, 1, buffer, 2); }), 54);
  EXPECT_EQ(FailureOf([&] { ReadBytes(*channels, 6, 1, buffer, 2); }), 54);
  EXPECT_EQ(FailureOf([&] { AtEnd(*channels, 6); }), 54);
  EXPECT_EQ(FailureOf([&] { ReadLine(*channels, 6, line); }), 62);
  // None of these harmed the channels.
  EXPECT_EQ(ReadAll(5), Lines{"a"});
  CloseAllChannels(*channels);
  EXPECT_EQ(folder.Get("IN.TXT"), "a\r\n");
  EXPECT_EQ(folder.Get("T.BIN"), "ab");
  EXPECT_EQ(folder.Get("OUT.TXT"), "");
}

// A file open on one channel may be opened on another only when neither is for writing; the
// refused open leaves the file's bytes and the first channel as they were.
TEST_F(ChannelConventions, SameFileOnTwoChannels) {
  struct Case {
    ChannelMode First;
    ChannelMode Second;
    int Failure;
  };
  const Case cases[] = {
      {ChannelMode::TextReading, ChannelMode::TextWriting, 55},
      {ChannelMode::ByteReading, ChannelMode::TextWriting, 55},
      {ChannelMode::TextWriting, ChannelMode::TextWriting, 55},
      {ChannelMode::TextWriting, ChannelMode::TextReading, 55},
      {ChannelMode::TextWriting, ChannelMode::ByteReading, 55},
      {ChannelMode::TextReading, ChannelMode::TextReading, 0},
      {ChannelMode::TextReading, ChannelMode::ByteReading, 0},
      {ChannelMode::ByteReading, ChannelMode::ByteReading, 0},
      {ChannelMode::ByteReading, ChannelMode::TextReading, 0},
  };
  // The same file under other spellings of its name.
  const char* seconds[] = {"SAME.TXT", "same.txt", "C:Same.Txt", "./SAME.TXT", "SUB\\..\\SAME.TXT"};
  std::filesystem::create_directory("SUB");
  for (const Case& c : cases) {
    for (const char* second : seconds) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(c.First) << " then "
                                      << static_cast<int>(c.Second) << " as " << second);
      folder.Put("SAME.TXT", "kept\r\n");
      OpenChannel(*channels, 5, "SAME.TXT", c.First);
      if (c.First == ChannelMode::TextWriting) WriteLine(*channels, 5, "written");
      EXPECT_EQ(FailureOf([&] { OpenChannel(*channels, 6, second, c.Second); }), c.Failure);
      EXPECT_EQ(IsOpen(*channels, 6), c.Failure == 0);
      if (c.First == ChannelMode::TextReading) {
        EXPECT_EQ(ReadAll(5), Lines{"kept"});
      }
      CloseAllChannels(*channels);
      EXPECT_EQ(folder.Get("SAME.TXT"),
                c.First == ChannelMode::TextWriting ? "written\r\n" : "kept\r\n");
    }
  }
}

TEST_F(ChannelConventions, DifferentFilesOnManyChannels) {
  for (int number = 1; number <= 6; ++number) {
    std::string name = "F" + std::to_string(number) + ".TXT";
    OpenChannel(*channels, number, name, ChannelMode::TextWriting);
    WriteLine(*channels, number, name);
  }
  CloseAllChannels(*channels);
  for (int number = 1; number <= 6; ++number) {
    std::string name = "F" + std::to_string(number) + ".TXT";
    EXPECT_EQ(folder.Get(name), name + "\r\n");
  }
}

// ---- Names ----

TEST_F(ChannelConventions, NamesMatchWithoutRegardToLetterCase) {
  std::filesystem::create_directories("Sub/Deeper");
  folder.Put("Data.Txt", "data\r\n");
  folder.Put("Sub/File.Lwm", "sub file\r\n");
  folder.Put("Sub/Deeper/x.asm", "deeper\r\n");
  struct Case {
    const char* Name;
    const char* Line;
  };
  const Case cases[] = {
      {"Data.Txt", "data"},
      {"DATA.TXT", "data"},
      {"data.txt", "data"},
      {"C:DATA.TXT", "data"},  // the drive is dropped: the current folder
      {"c:data.txt", "data"},
      {"SUB\\FILE.LWM", "sub file"},
      {"sub/file.lwm", "sub file"},
      {"Sub\\File.Lwm", "sub file"},
      {"C:SUB\\FILE.LWM", "sub file"},
      {"SUB\\DEEPER\\X.ASM", "deeper"},
      {"sub/DEEPER\\x.ASM", "deeper"},
      {".\\SUB\\FILE.LWM", "sub file"},
      {"SUB\\\\FILE.LWM", "sub file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    OpenChannel(*channels, 5, c.Name, ChannelMode::TextReading);
    EXPECT_EQ(ReadAll(5), Lines{c.Line});
    CloseChannel(*channels, 5);
  }
}

TEST_F(ChannelConventions, CreatedFilesGetTheNameAsGiven) {
  std::filesystem::create_directory("SUB");
  folder.Put("Old.Asm", "old\r\n");
  OpenChannel(*channels, 6, "New.Out", ChannelMode::TextWriting);
  OpenChannel(*channels, 7, "sub\\Made.Tmp", ChannelMode::TextWriting);
  OpenChannel(*channels, 1, "C:Tile.Dem", ChannelMode::ByteReading);
  OpenChannel(*channels, 8, "OLD.ASM", ChannelMode::TextWriting);
  CloseAllChannels(*channels);
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"New.Out", "Old.Asm", "SUB", "Tile.Dem"}));
  EXPECT_EQ(FolderEntries("SUB"), std::vector<std::string>{"Made.Tmp"});
  EXPECT_EQ(folder.Get("Old.Asm"), "");
}

}  // namespace
