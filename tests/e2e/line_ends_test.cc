// A source saved with LF line ends converts as its CR LF twin does: the same console and the
// same TEMP1.TMP and OUTPUT.ASM bytes, in each of the three modes, also where its lines run
// over the read windows. A file with a CR anywhere, even far behind its first window, is read as
// ever: its LFs stay inside its lines.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/e2e/case_runner.h"
#include "tests/file_bytes.h"
#include "tests/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// The LF twin of a file whose every CR is that of a CR LF.
std::string LfTwin(const std::string& crlf) {
  std::string lf;
  for (std::size_t i = 0; i < crlf.size(); ++i) {
    if (crlf[i] == '\r') {
      EXPECT_TRUE(i + 1 < crlf.size() && crlf[i + 1] == '\n') << "a CR without its LF at " << i;
      continue;
    }
    lf += crlf[i];
  }
  return lf;
}

// A source of cell 401/116 much larger than a read window: comments, empty lines, area lines,
// both header forms, point lines of the short shape and of other shapes.
std::string LargeSource() {
  std::string text =
      "; a large source\r\n\r\nlwmfileheader 513, 2\r\nlwmcellid       16, 401, 116\r\n";
  for (int p = 0; p < 400; ++p) {
    text += "lwmdataareadrawpolygons 1, 0, 0, " + std::to_string(p % 32) + ", " +
            std::to_string(p * 7 % 32) + " ; area\r\n";
    text += p % 2 ? "  lwmPoly2ex 20, 1, 0, 4 ; lake\r\n" : "lwmpoly2 20, 1, 0, 4\r\n";
    for (int i = 0; i < 20; ++i) {
      std::string x = std::to_string((i * 13 + p) % 257), y = std::to_string((i * 7 + p) % 257);
      switch (i % 5) {
        case 0:
          text += "    lwmpoint " + x + ", " + y + "\r\n";
          break;
        case 1:
          text += "lwmpoint " + x + ".5, " + y + " ; bank\r\n";
          break;
        case 2:
          text += "LWMPOINT\t" + x + "E0, " + y + "\r\n";  // left to the long way
          break;
        case 3:
          text += "; inside the block\r\n        lwmpoint " + x + ",  " + y + "  \r\n";
          break;
        default:
          text += "\r\nlwmpoint " + x + ", " + y + ", 9\r\n";
      }
    }
  }
  return text + "; the end\r\n";
}

struct Converted {
  e2e::ProgramRun Run;
  std::string Temp, Output;
};

class LineEnds : public testing::Test {
 protected:
  void SetUp() override { folder_ = MakeScratchFolder("line-ends"); }
  void TearDown() override {
    std::error_code ignored;
    if (!HasFailure())
      fs::remove_all(folder_, ignored);
    else
      std::cout << "the runs are kept in " << folder_ << "\n";
  }

  // One run with the file `name` holding `bytes`, in a folder of its own with the tiles.
  Converted Convert(const std::string& folder, const std::string& name, const std::string& bytes,
                    const std::string& answers) {
    fs::path at = folder_ / folder;
    fs::create_directories(at);
    if (!fs::exists(at / "tiles"))
      e2e::MakeTiles(at,
                     "tiles/N49E007.DEM smooth 7 49\ntiles/N49E008.DEM smooth 8 49\n"
                     "tiles/N48E007.DEM smooth 7 48\ntiles/N48E008.DEM smooth 8 48\n");
    WriteFileBytes(at / name, bytes);
    Converted converted;
    converted.Run = e2e::RunProgramIn(at, answers);
    converted.Temp = e2e::ReadFile(at / "TEMP1.TMP");
    converted.Output = e2e::ReadFile(at / "OUTPUT.ASM");
    fs::remove(at / "TEMP1.TMP");
    fs::remove(at / "OUTPUT.ASM");
    return converted;
  }

  // Converts `crlf` and its LF twin in every mode and compares what came out.
  void ExpectTwinsAlike(const std::string& crlf) {
    const std::string lf = LfTwin(crlf);
    Converted heights[2], none[2], scaled[2];
    for (int twin = 0; twin < 2; ++twin) {
      const std::string folder = twin == 0 ? "crlf" : "lf";
      const std::string& source = twin == 0 ? crlf : lf;
      heights[twin] = Convert(folder, "SRC.LWM", source, "\nSRC.LWM\ntiles\n");
      none[twin] = Convert(folder, "SRC.LWM", source, "2\nSRC.LWM\n");
    }
    // The temporary file of the heights run, scaled again, and its LF twin.
    scaled[0] = Convert("crlf", "SRC.TMP", heights[0].Temp, "t\nSRC.TMP\n");
    scaled[1] = Convert("lf", "SRC.TMP", LfTwin(heights[0].Temp), "t\nSRC.TMP\n");

    const struct {
      const char* Mode;
      Converted* Twins;
    } modes[] = {{"ReadHeights", heights}, {"NoHeights", none}, {"FromTemp", scaled}};
    for (const auto& mode : modes) {
      SCOPED_TRACE(mode.Mode);
      const Converted& crlf_run = mode.Twins[0];
      const Converted& lf_run = mode.Twins[1];
      ASSERT_EQ(crlf_run.Run.Status, 0) << crlf_run.Run.Console;
      ASSERT_NE(crlf_run.Output.find("LWMPoint3"), std::string::npos);
      EXPECT_EQ(lf_run.Run.Status, 0);
      EXPECT_EQ(lf_run.Run.Console, crlf_run.Run.Console);
      EXPECT_TRUE(lf_run.Temp == crlf_run.Temp) << "TEMP1.TMP differs";
      EXPECT_TRUE(lf_run.Output == crlf_run.Output) << "OUTPUT.ASM differs";
    }
  }

  fs::path folder_;
};

TEST_F(LineEnds, TheExampleSavedWithLfConvertsAsItsCrLfTwin) {
  ExpectTwinsAlike(e2e::ReadFile(OROLIFT_EXAMPLE_SOURCE));
}

TEST_F(LineEnds, ALargeSourceSavedWithLfConvertsAsItsCrLfTwin) {
  const std::string source = LargeSource();
  ASSERT_GT(source.size(), 3u << 16);  // several read windows
  ExpectTwinsAlike(source);
}

TEST_F(LineEnds, AFileWithACrOnlyFarBehindItsFirstWindowKeepsItsLfsInItsLines) {
  // The first window holds the header line's LF and NUL bytes only, which the line reading
  // drops: the file reads as the one without them, its first line running on past the LF.
  const std::string rest = LargeSource().substr(std::string("; a large source\r\n\r\n").size());
  const std::string head = rest.substr(0, rest.find("\r\n"));  // the header line
  const std::string tail = rest.substr(head.size() + 2);
  const std::string padded = head + "\n" + std::string(70000, '\0') + tail;
  const std::string plain = head + "\n" + tail;
  Converted runs[2];
  runs[0] = Convert("padded", "SRC.LWM", padded, "2\nSRC.LWM\n");
  runs[1] = Convert("plain", "SRC.LWM", plain, "2\nSRC.LWM\n");
  ASSERT_EQ(runs[1].Run.Status, 0) << runs[1].Run.Console;
  EXPECT_TRUE(runs[1].Temp.starts_with("lwmfileheader 768, 2\nlwmcellid       16, 401, 116\r\n"))
      << runs[1].Temp.substr(0, 80);
  EXPECT_EQ(runs[0].Run.Status, 0);
  EXPECT_EQ(runs[0].Run.Console, runs[1].Run.Console);
  EXPECT_TRUE(runs[0].Temp == runs[1].Temp) << "TEMP1.TMP differs";
  EXPECT_TRUE(runs[0].Output == runs[1].Output) << "OUTPUT.ASM differs";
}

}  // namespace
