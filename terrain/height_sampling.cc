#include "terrain/height_sampling.h"

#include "base/failures.h"
#include "base/numbers.h"
#include "terrain/cell_size.h"

namespace {

// The place of the sample, among the tiles for which `is_open(tile)` is true: the converter asks
// the channel of the one tile the place falls in, and no other.
template <typename IsOpen>
std::optional<SamplePlace> Locate(float Xoffs, float Yoffs, float Xpos, float Ypos,
                                  const IsOpen& is_open) {
  // A tile is 1201 columns of 1201 two-byte samples after a 192-byte header; columns run
  // eastwards from the west edge, samples northwards from the south edge.
  long double PposX = RoundDown((static_cast<long double>(Xoffs) + Xpos) * 1201);
  long double PposY = RoundDown((static_cast<long double>(Yoffs) - Ypos) * 2402);

  // A cell whose east edge lies on a whole degree has no east tile open; a point on that edge
  // reads the last column of the tile to its west, the same meridian.
  if (PposX == 1201 && Xpos == kCellWidth && static_cast<long double>(Xoffs) + kCellWidth == 1)
    PposX = 1200;

  int tile = 0;
  if (PposX >= 1201) {
    PposX -= 1201;
    tile += 1;
  }
  if (PposY < 0) {
    PposY += 2402;
    tile += 2;
  }
  if (!is_open(tile) || PposX < 0 || PposX > 1200 || PposY < 0 || PposY > 2401) return std::nullopt;

  // Both are whole numbers inside the tile now, so the byte position is exact in whole numbers.
  long column = static_cast<long>(StoreSingle(PposX));
  long offset = static_cast<long>(StoreSingle(PposY));
  long FilePos = 2402 * column + 192 + offset;
  if (FilePos % 2 == 0) FilePos += 1;
  return SamplePlace{tile, FilePos};
}

}  // namespace

std::optional<SamplePlace> LocateSample(float Xoffs, float Yoffs, float Xpos, float Ypos,
                                        const std::array<bool, 4>& open) {
  return Locate(Xoffs, Yoffs, Xpos, Ypos,
                [&](int tile) { return open[static_cast<std::size_t>(tile)]; });
}

std::optional<float> SampleInTiles(const TileFiles& tiles, float Xoffs, float Yoffs, float Xpos,
                                   float Ypos) {
  std::array<bool, 4> open;
  for (std::size_t i = 0; i < 4; ++i) open[i] = tiles[i].has_value();
  std::optional<SamplePlace> place = LocateSample(Xoffs, Yoffs, Xpos, Ypos, open);
  if (!place) return std::nullopt;
  std::string_view file = *tiles[static_cast<std::size_t>(place->Tile)];
  char bytes[2];
  auto from = static_cast<std::size_t>(place->FilePos - 1);
  for (std::size_t i = 0; i < 2; ++i) bytes[i] = from + i < file.size() ? file[from + i] : '\0';
  return SampleFromBytes(std::string_view(bytes, 2));
}

float SampleHeight(Run& run, float Xpos, float Ypos) {
  std::optional<SamplePlace> place = Locate(run.Xoffs, run.Yoffs, Xpos, Ypos, [&](int tile) {
    return IsOpen(run.Files, kFirstTileChannel + tile);
  });
  if (!place) Fail(kInvalidArgument);
  char bytes[2];
  ReadBytesAt(run.Files, kFirstTileChannel + place->Tile, place->FilePos, bytes, 2);
  return SampleFromBytes(std::string_view(bytes, 2));
}
