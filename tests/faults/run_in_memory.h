#pragma once

// Whole runs of the program in-process, over the files layer in memory: what the fault test
// and the fuzz targets share.

#include <map>
#include <memory>
#include <string>

#include "base/run.h"

/// A source of cell 401/116 (on all four of its tiles) of `polygons` polygons with 50 points
/// each, with comments, area lines and both header forms, in CR LF lines.
std::string SampleSource(int polygons);

/// The four tiles of cell 401/116, laid out in memory under `folder` ("tiles"), each sample
/// naming its column and row.
void PutSampleTiles(const std::string& folder);

/// What one run showed.
struct MemoryRun {
  int Status = -1;
  std::string Console;
  bool ChannelsClosed = false;  ///< every channel of the run, and every file of the layer
};

/// Runs the program once with `answers` typed, over the files in memory as they are.
MemoryRun RunInMemory(const std::string& answers);
