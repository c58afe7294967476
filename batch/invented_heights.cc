/*
 * Counts the points of a conversion whose heights rest on invented tile samples, and words the
 * result for the refusal and the table. The count joins two inputs: the points read back from the
 * temporary file, and the masks found through that file's corner. Both text functions work from
 * the finished count alone.
 */
#include "batch/invented_heights.h"

#include "batch/source_cell.h"
#include "batch/tile_folders.h"
#include "companion/lwm_file.h"

namespace batch {

std::string CountInventedHeights(const std::string& temp, const std::string& built_in,
                                 const std::string& tiles, companion::InventedPoints& counted) {
  // Cleared first, so every early return with an error leaves zero counts.
  counted = {};
  companion::LwmFile file;
  companion::LwmError read;
  bool taken = true;
  // Two failures are kept apart: `why` tells that the file could not be handed to the reader,
  // `taken` that the reader refused its content.
  std::string why = ReadAsTheConverter(
      temp, [&](const std::string& name) { taken = companion::ReadLwmFile(name, file, read); });
  if (!why.empty()) return "the temporary file TEMP1.TMP " + why;
  if (!taken) {
    read.File = "TEMP1.TMP";
    return "cannot read " + companion::LwmErrorText(read);
  }
  // The converter reads its tiles from its built-in folder when the primary tile is there,
  // else from the tile folder it was given: the masks beside those tiles tell.
  companion::CellMasks masks;
  std::string error;
  if (!built_in.empty() &&
      !companion::ReadCellMasks(file.Corner, SystemFolder(built_in), masks, error))
    return error;
  // Once the built-in folder has given the primary tile, `tiles` is not consulted, even for
  // neighbouring tiles.
  if (!masks.Found[0] && !tiles.empty() &&
      !companion::ReadCellMasks(file.Corner, tiles, masks, error))
    return error;
  counted = companion::CountInventedPoints(file, masks);
  return "";
}

std::string InventedRefusal(const companion::InventedPoints& counted) {
  std::string text = std::to_string(counted.All()) + (counted.All() == 1 ? " point" : " points") +
                     " on invented samples of its tiles (";
  if (counted.Filled > 0) text += std::to_string(counted.Filled) + " filled";
  if (counted.Filled > 0 && counted.Outside > 0) text += ", ";
  if (counted.Outside > 0) text += std::to_string(counted.Outside) + " set by --outside";
  return text + ")";
}

std::string InventedText(const companion::InventedPoints& counted) {
  return counted.All() == 0 ? "" : ", " + std::to_string(counted.All()) + " invented";
}

}  // namespace batch
