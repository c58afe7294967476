/*
 * Builds sample input and runs the program in-process with scripted answers, then gathers its
 * status, transcript and whether everything was closed. Nothing here resets the files in memory,
 * so callers lay them out before a run.
 */
#include "tests/faults/run_in_memory.h"

#include "base/channels.h"
#include "control/program.h"
#include "host/files_memory.h"
#include "tools/tile_writer.h"

std::string SampleSource(int polygons) {
  std::string text =
      "; a source for whole runs in memory\r\nlwmfileheader 513, 2\r\n"
      "lwmcellid       16, 401, 116\r\n";
  for (int p = 0; p < polygons; ++p) {
    int area = p % 32;
    text += "lwmdataareadrawpolygons 1, 0, 0, " + std::to_string(area) + ", " +
            std::to_string((p * 7) % 32) + " ; area\r\n";
    text += p % 2 ? "  lwmpoly2ex 50, 1, 0, 4 ; lake\r\n" : "lwmpoly2 50, 1, 0, 4\r\n";
    for (int i = 0; i < 50; ++i) {
      // Modulo 257 keeps both coordinates in 0 to 256, ends included: point 49 of polygon 12 gets
      // x = 257 % 257 = 0.
      text += "    lwmpoint " + std::to_string((i * 5 + p) % 257) + ", " +
              std::to_string((i * 3 + p * 11) % 257) + "\r\n";
      if (i == 25) text += "; inside the block\r\n";
    }
  }
  return text;
}

void PutSampleTiles(const std::string& folder) {
  static const std::string tile = TileBytes(PlaceSample);
  for (const char* name : {"N49E007.DEM", "N49E008.DEM", "N48E007.DEM", "N48E008.DEM"})
    host::memory::PutFile(folder + "/" + name, tile);
}

MemoryRun RunInMemory(const std::string& answers) {
  auto run = std::make_unique_for_overwrite<Run>();  // large; every member has its first value
  run->Screen.Scripted = true;
  run->Screen.Script = answers;
  MemoryRun ran;
  ran.Status = RunProgram(*run);
  ran.Console = run->Screen.Transcript;
  ran.ChannelsClosed = host::memory::OpenFiles() == 0;
  // Asked while the run still exists, since its channels go with it; a single open channel clears
  // the flag.
  for (int channel = 1; channel <= 255; ++channel)
    if (IsOpen(run->Files, channel)) ran.ChannelsClosed = false;
  return ran;
}
