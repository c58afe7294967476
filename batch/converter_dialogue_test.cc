#include "batch/converter_dialogue.h"

#include <gtest/gtest.h>

namespace batch {
namespace {

TEST(NameForConverter, HandsOverOnlyNamesTheDialogueTakesUnchanged) {
  const struct {
    const char* File;
    const char* Given;
  } kCases[] = {
      {"LAKES.LWM", "LAKES.LWM"},
      {"lakes.lwm", "lakes.lwm"},
      {"ABCDEFGH.LWM", "ABCDEFGH.LWM"},  // eight before the point
      {"A.B.C", "A.B.C"},                // only the first point counts
      {"ABCDEFGHI.LWM", "SOURCE.LWM"},   // nine before the point
      {"LAKES", "SOURCE.LWM"},           // no point
      {" LAKES.LWM", "SOURCE.LWM"},      // the answer loses its leading blank
      {"LAKES.LWM ", "SOURCE.LWM"},      // and its trailing one
      {"A,B.LWM", "SOURCE.LWM"},         // a comma ends the answer
      {"\"A.LWM", "SOURCE.LWM"},         // a quote starts a quoted answer
      {"A\\B.LWM", "SOURCE.LWM"},        // a folder in a DOS-form name
      {"C:X.LWM", "SOURCE.LWM"},         // a drive
      {"A*.LWM", "SOURCE.LWM"},          // refused by the file names
      {"TEMP1.TMP", "SOURCE.LWM"},       // the converter's own files
      {"temp1.tmp", "SOURCE.LWM"},
      {"OUTPUT.ASM", "SOURCE.LWM"},
      {"output7.asm", "SOURCE.LWM"},
      {"OUTPUT98.ASM", "SOURCE.LWM"},
      {"OUTPUT99.ASM", "OUTPUT99.ASM"},  // beyond the series
      {"OUTPUT07.ASM", "OUTPUT07.ASM"},
      {"OUTPUTX.ASM", "OUTPUTX.ASM"},
  };
  for (const auto& c : kCases) EXPECT_EQ(NameForConverter(c.File), c.Given) << c.File;
}

TEST(Answers, FollowTheDialogueOfEachMode) {
  EXPECT_EQ(Answers(Mode::Heights, "A.LWM", true), "\nA.LWM\nTILES\n");
  EXPECT_EQ(Answers(Mode::Heights, "A.LWM", false), "\nA.LWM\n");
  EXPECT_EQ(Answers(Mode::NoHeights, "A.LWM", true), "2\nA.LWM\n");
  EXPECT_EQ(Answers(Mode::FromTemp, "A.TMP", true), "t\nA.TMP\n");
}

// The console as the converter writes it, after its banner and prompts.
constexpr const char* kPrompts = "Select  ? Name of the LWM-File  ? ";

TEST(ReadConsole, TheClosingLineAndStatus0MeanConverted) {
  ConverterOutcome outcome =
      ReadConsole(std::string(kPrompts) + "\n\n\n           OUTPUT is to file  :OUTPUT.ASM\n", 0);
  EXPECT_TRUE(outcome.Converted);
  EXPECT_EQ(outcome.OutputName, "OUTPUT.ASM");
}

TEST(ReadConsole, OtherwiseTheConvertersOwnWordsSayWhy) {
  const struct {
    std::string Console;
    int Status;
    std::string Message;
  } kCases[] = {
      // A failure's message, its text in English; the line about the output it removed is
      // left aside.
      {std::string(kPrompts) +
           "\nEingabe über das Ende der Datei hinaus in the lifting pass, line 9 of A.LWM\n",
       255, "ends too early in the lifting pass, line 9 of A.LWM"},
      {std::string(kPrompts) +
           "\nDiskette/Festplatte voll in the output pass, line 5120 of TEMP1.TMP\n"
           "OUTPUT.ASM was incomplete and has been removed\n",
       255, "disk full in the output pass, line 5120 of TEMP1.TMP"},
      // Without a failure's message, the last line that is none about a removed file.
      {std::string(kPrompts) + "\nthe last words\nTEMP1.TMP is incomplete and could not be "
                               "removed\n",
       1, "the last words (the converter ended with status 1)"},
      // A line that only starts like a failure's text is none.
      {std::string(kPrompts) + "\nÜberlaufen\n", 255,
       "Überlaufen (the converter ended with status 255)"},
      // A missing tile other than the primary one ends the run normally, without an output.
      {std::string(kPrompts) + "\n   File  - TILES\\N48E008.DEM - not found !!!\n", 0,
       "File  - TILES\\N48E008.DEM - not found !!!"},
      {"", 0, "the converter named no output"},
      {"", 139, "the converter ended with status 139"},
      {std::string(kPrompts) + "\nThe run was interrupted\n", 130, "interrupted"},
      {"", 143, "interrupted"},
  };
  for (const auto& c : kCases) {
    ConverterOutcome outcome = ReadConsole(c.Console, c.Status);
    EXPECT_FALSE(outcome.Converted) << c.Console;
    EXPECT_EQ(outcome.Message, c.Message) << c.Console;
  }
}

TEST(RestoreNames, PutsTheNamesOfTheUserBack) {
  EXPECT_EQ(RestoreNames("Überlauf in the cell locator, line 5 of SOURCE.LWM", "SOURCE.LWM",
                         "Vogesen Nord.LWM", "tiles"),
            "Überlauf in the cell locator, line 5 of Vogesen Nord.LWM");
  // A message of the source's own name, or of the temporary file, stays.
  EXPECT_EQ(RestoreNames("Überlauf in the output pass, line 5 of TEMP1.TMP", "SOURCE.LWM",
                         "Vogesen Nord.LWM", "tiles"),
            "Überlauf in the output pass, line 5 of TEMP1.TMP");
  EXPECT_EQ(
      RestoreNames("File  - TILES\\N48E008.DEM - not found !!!", "A.LWM", "A.LWM", "/data/tiles/"),
      "File  - /data/tiles/N48E008.DEM - not found !!!");
  EXPECT_EQ(RestoreNames("File  - XTILES\\N48E008.DEM - not found !!!", "A.LWM", "A.LWM", "t"),
            "File  - XTILES\\N48E008.DEM - not found !!!");
}

}  // namespace
}  // namespace batch
