/*
 * Turns the point lines of a polygon block into entries of the point table. ReadPointBlock hands
 * over either two numbers read in place or a line that ReadPointLine takes apart; both ways meet
 * in AddConverted, which adds the height.
 */
#include "lifting/point_conversion.h"

#include "base/numbers.h"
#include "base/texts.h"
#include "lifting/point_block.h"
#include "terrain/cell_size.h"
#include "terrain/height_sampling.h"

void PlacePoint(float Xp, float Yp, float Xarea, float Yarea, float& Xpos, float& Ypos) {
  // The cell is 32 by 32 areas, each 256 by 256 units.
  Xpos = StoreSingle((static_cast<long double>(Xp) / 256 + Xarea) * kCellWidth / 32);
  // A `Yp` of 256 in area 0 gives the same place as 0 in area 1.
  Ypos = StoreSingle((static_cast<long double>(Yp) / 256 + Yarea) * kCellHeight / 32);
}

void ReadPointLine(std::string_view line, long p, float& Xp, float& Yp) {
  // The keyword has eight letters, and the character behind it is skipped: in "lwmpoint 120, 45"
  // with `p` 1 the comma is at 13, and three characters from 10 on give "120".
  long c = Search(p + 8, line, ",");
  Xp = SingleValue(Mid(line, p + 9, c - p - 9));
  Yp = SingleValue(Mid(line, c + 1));
}

static void AddConverted(Run& run, float Xp, float Yp) {
  float height = 0;
  if (run.Mode != ConversionMode::NoHeights) {  // the place in the cell serves the sampling alone
    float Xpos, Ypos;
    PlacePoint(Xp, Yp, run.Xarea, run.Yarea, Xpos, Ypos);
    height = SampleHeight(run, Xpos, Ypos);
  }
  AddPoint(run, Point{Xp, Yp, height});
}

static void ConvertPoint(Run& run, long p) {
  float Xp, Yp;
  ReadPointLine(run.CurrentLine, p, Xp, Yp);
  AddConverted(run, Xp, Yp);
}

static void ConvertNumbers(Run& run, const float (&numbers)[2]) {
  AddConverted(run, numbers[0], numbers[1]);
}

void ConvertPoints(Run& run) {
  ReadPointBlock<2>(run, ConvertPoint, ConvertNumbers);
}
