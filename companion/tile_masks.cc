/*
 * Finds a cell's tiles and their masks, then tells which points take their height from an invented
 * sample. ReadCellMasks must fill the CellMasks first; InventedUnder looks up one point in it, and
 * CountInventedPoints does so for a whole file. An empty mask string stands for "no mask", and its
 * samples count as measured.
 */
#include "companion/tile_masks.h"

#include <optional>

#include "companion/file_names.h"
#include "companion/host_names.h"
#include "companion/whole_files.h"
#include "host/files.h"
#include "terrain/height_sampling.h"
#include "terrain/tile_opening.h"

namespace companion {

bool CellMasks::Masked() const {
  for (const std::string& mask : Masks)
    if (!mask.empty()) return true;
  return false;
}

bool ReadCellMasks(const CellCorner& corner, const std::string& folder, CellMasks& masks,
                   std::string& error) {
  masks = CellMasks{};
  masks.Corner = corner;
  // The folder as the host layer takes names: in the DOS code page on Windows.
  std::string into = HostName(folder).value_or(folder);
  // An empty folder gets no slash, which would turn the tile names into names under the root.
  if (!into.empty() && into.back() != '/' && into.back() != '\\') into += '/';
  for (const NeededTile& tile : TilesOfCell(corner)) {
    const auto place = static_cast<std::size_t>(tile.Place);
    std::string found;
    bool exists = false;
    if (host::Resolve(into + tile.FileName, found, exists) != 0 || !exists) {
      // A tile that is not there is no failure: it is listed, and its Found entry stays false.
      masks.Missing.push_back(tile.FileName);
      continue;
    }
    masks.Found[place] = true;
    // N49E007.DEM leads to N49E007.INV.
    std::string mask_name = tile.FileName.substr(0, tile.FileName.find_last_of('.')) + ".INV";
    if (host::Resolve(into + mask_name, found, exists) != 0 || !exists) continue;
    const std::filesystem::path file = PathOfHostName(found);
    if (!ReadWholeFile(file, masks.Masks[place], error)) {
      error = "cannot read the mask " + error;
      return false;
    }
    // This also refuses an empty mask file, which would otherwise pass for a tile without a mask.
    if (masks.Masks[place].size() != kMaskBytes) {
      error = "the mask " + NameOf(file) + " is not 1,442,401 bytes long, one for each sample";
      return false;
    }
  }
  return true;
}

InventedSample InventedUnder(const CellMasks& masks, float Xpos, float Ypos) {
  // Found goes along so that a point in a tile not found yields no place, and so counts as
  // measured.
  std::optional<SamplePlace> at =
      LocateSample(masks.Corner.Xoffs, masks.Corner.Yoffs, Xpos, Ypos, masks.Found);
  if (!at) return kMeasured;
  const std::string& mask = masks.Masks[static_cast<std::size_t>(at->Tile)];
  return mask.empty() ? kMeasured : MarkOfSample(mask, at->FilePos);
}

InventedPoints CountInventedPoints(const LwmFile& file, const CellMasks& masks) {
  InventedPoints counted;
  if (!masks.Masked()) return counted;
  for (const LwmPoint& point : file.Points) {
    InventedSample mark = InventedUnder(masks, point.Xpos, point.Ypos);
    // Each comparison adds 0 or 1.
    counted.Filled += mark == kFilled;
    counted.Outside += mark == kSetOutside;
  }
  return counted;
}

}  // namespace companion
