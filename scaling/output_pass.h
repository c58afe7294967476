#pragma once

#include "base/run.h"

/// The output pass: copies the LWM3 file on channel 5 into `OutputName`, writing every polygon
/// block anew with the whole file's height range and its heights scaled to 0..255, then closes
/// every channel and names the output on the console.
void WriteOutput(Run& run);

/// The height `h` scaled into 0..255 over `HeightRange` by `ScaleFactor`.
float ScaledHeight(const Run& run, float h);
