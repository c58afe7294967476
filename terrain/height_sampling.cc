#include "terrain/height_sampling.h"

#include "base/failures.h"
#include "base/numbers.h"
#include "terrain/cell_size.h"

float SampleHeight(Run& run, float Xpos, float Ypos) {
  // A tile is 1201 columns of 1201 two-byte samples after a 192-byte header; columns run
  // eastwards from the west edge, samples northwards from the south edge.
  long double PposX = RoundDown((static_cast<long double>(run.Xoffs) + Xpos) * 1201);
  long double PposY = RoundDown((static_cast<long double>(run.Yoffs) - Ypos) * 2402);

  // A cell whose east edge lies on a whole degree has no east tile open; a point on that edge
  // reads the last column of the tile to its west, the same meridian.
  if (PposX == 1201 && Xpos == kCellWidth && static_cast<long double>(run.Xoffs) + kCellWidth == 1)
    PposX = 1200;

  int channel = 1;
  if (PposX >= 1201) {
    PposX -= 1201;
    channel += 1;
  }
  if (PposY < 0) {
    PposY += 2402;
    channel += 2;
  }
  if (!IsOpen(run.Files, channel) || PposX < 0 || PposX > 1200 || PposY < 0 || PposY > 2401)
    Fail(kInvalidArgument);

  // Both are whole numbers inside the tile now, so the byte position is exact in whole numbers.
  long column = static_cast<long>(StoreSingle(PposX));
  long offset = static_cast<long>(StoreSingle(PposY));
  long FilePos = 2402 * column + 192 + offset;
  if (FilePos % 2 == 0) FilePos += 1;
  char bytes[2];
  ReadBytesAt(run.Files, channel, FilePos, bytes, 2);
  return SampleFromBytes(std::string_view(bytes, 2));
}
