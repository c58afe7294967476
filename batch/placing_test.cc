/*
 * Runs PlaceOutputs on real files. The fixture puts the produced files into work/ and makes an
 * empty out/, Name gives the job its planned names, and the test then places the files and looks
 * at both folders. Without Overwrite, a file put into out/ after Name is unknown to the book,
 * which is how a test plays another program taking a name.
 */
#include "batch/placing.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "batch/plan.h"
#include "tests/scratch_folder.h"

namespace batch {
namespace {

namespace fs = std::filesystem;

// A job of LAKES.LWM named for the output folder of `folder`, and what its converter wrote.
struct Placed {
  TempFolder Folder;
  OutputFolder Out;
  Job Lakes;
  std::string Produced, ProducedTemp;

  Placed(bool overwrite, bool keep_temp) {
    Folder.Put("work/1.ASM", "output");
    if (keep_temp) Folder.Put("work/1.TMP", "temp");
    // Made by hand because no file is put into it here, and Name expects the folder to be
    // readable.
    fs::create_directory(Folder.path() / "out");
    Out.Path = (Folder.path() / "out").string();
    Out.Shown = "out";
    Out.Overwrite = overwrite;
    Lakes.From = {"LAKES.LWM", "/LAKES.LWM", "LAKES.LWM"};
    Produced = (Folder.path() / "work" / "1.ASM").string();
    if (keep_temp) ProducedTemp = (Folder.path() / "work" / "1.TMP").string();
  }
  // Names the job from the names of the output folder, as the plan does.
  void Name(bool keep_temp) {
    std::vector<Job> jobs = {Lakes};
    // With Overwrite the book stays empty, so the job gets number 0, LAKES.ASM, even when a file
    // of that name exists.
    if (!Out.Overwrite) {
      EXPECT_TRUE(Out.Names.Read(Out.Path));
    }
    NameOutputs(jobs, Out.Names, keep_temp);
    Lakes = jobs[0];
  }
};

TEST(PlaceOutputs, TakesTheNextFreeNamesWhenAnotherProgramTookThem) {
  Placed placed(false, true);
  placed.Name(true);
  ASSERT_EQ(placed.Lakes.Output, "LAKES.ASM");
  // Taken after the plan, the temporary file's name alone: both go to the next number.
  placed.Folder.Put("out/LAKES.TMP", "another program's");
  // In the first round the output moves to LAKES.ASM, the temporary file meets EEXIST, and the
  // output moves back to work/. Both names then go into the book and the next claim starts at 1,
  // which the second round uses.
  EXPECT_EQ(PlaceOutputs(placed.Lakes, placed.Produced, placed.ProducedTemp, placed.Out), "");
  EXPECT_EQ(placed.Lakes.Output, "LAKES1.ASM");
  EXPECT_EQ(placed.Lakes.Temp, "LAKES1.TMP");
  EXPECT_EQ(placed.Lakes.Wanted, "LAKES.ASM");
  EXPECT_EQ(placed.Folder.Get("out/LAKES1.ASM"), "output");
  EXPECT_EQ(placed.Folder.Get("out/LAKES1.TMP"), "temp");
  EXPECT_EQ(placed.Folder.Get("out/LAKES.TMP"), "another program's");
  EXPECT_FALSE(fs::exists(placed.Folder.path() / "out" / "LAKES.ASM"));
}

TEST(PlaceOutputs, WithOverwriteReplacesTheFilesOfTheirNames) {
  Placed placed(true, true);
  placed.Folder.Put("out/LAKES.ASM", "an earlier output");
  placed.Folder.Put("out/LAKES.TMP", "an earlier temporary file");
  placed.Name(true);
  ASSERT_EQ(placed.Lakes.Output, "LAKES.ASM");
  EXPECT_EQ(PlaceOutputs(placed.Lakes, placed.Produced, placed.ProducedTemp, placed.Out), "");
  EXPECT_EQ(placed.Folder.Get("out/LAKES.ASM"), "output");
  EXPECT_EQ(placed.Folder.Get("out/LAKES.TMP"), "temp");
  EXPECT_FALSE(fs::exists(placed.Produced));
}

TEST(PlaceOutputs, AnOutputThatCannotBePutThereIsGone) {
  Placed placed(false, false);
  placed.Name(false);
  // Changed only after Name has read the real folder. The move then fails with an error other than
  // EEXIST, so PlaceFree gives up at once instead of trying further numbers.
  placed.Out.Path += "/missing";
  EXPECT_EQ(PlaceOutputs(placed.Lakes, placed.Produced, "", placed.Out),
            "the output cannot be put into out: No such file or directory");
  EXPECT_FALSE(fs::exists(placed.Produced));
}

}  // namespace
}  // namespace batch
