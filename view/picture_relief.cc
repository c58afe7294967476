// The shaded relief under the cell: one image of the tile samples that the cell reaches, each
// where the height sampling reads it.
#include <cmath>
#include <cstdio>

#include "terrain/cell_size.h"
#include "view/picture_parts.h"
#ifdef OROLIFT_VIEW_RELIEF
#include "view/png_image.h"
#endif

namespace view {

void DrawRelief(SvgWriter& svg, const Drawing& drawing) {
#ifdef OROLIFT_VIEW_RELIEF
  const PictureOptions& options = drawing.Options;
  if (!options.Shading) return;
  const Relief& relief = *options.Shading;
  const MapPlace& map = drawing.Map;
  // Sample c covers c/1201 to (c+1)/1201 degrees east of the primary tile's west edge.
  double west = relief.FirstColumn / 1201.0 - drawing.File.Corner.Xoffs;
  double north = drawing.File.Corner.Yoffs - (relief.TopRow + 1) / 1201.0;
  // The image's place to a thousandth of a pixel: it is one element, and its samples must lie
  // under the points that read them.
  auto thousandths = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    return std::string(text);
  };
  svg.Open("image")
      .Attribute("id", "relief")
      .Attribute("x", thousandths(map.Left + west * (map.Width / kCellWidth)))
      .Attribute("y", thousandths(map.Top + north * (map.Height / kCellHeight)))
      .Attribute("width", thousandths(relief.Columns / 1201.0 * (map.Width / kCellWidth)))
      .Attribute("height", thousandths(relief.Rows / 1201.0 * (map.Height / kCellHeight)))
      .Attribute("preserveAspectRatio", "none")
      .Attribute("clip-path", "url(#cell-clip)")
      .Attribute("xlink:href", "data:image/png;base64," +
                                   Base64(EncodePng(relief.Columns, relief.Rows, relief.Shades,
                                                    ReliefPalette(!relief.Marks.empty()))))
      .Close();
#else
  (void)svg;
  (void)drawing;  // a build without libpng draws no relief
#endif
}

std::array<std::array<std::uint8_t, 3>, 256> ReliefPalette(bool tinted) {
  std::array<std::array<std::uint8_t, 3>, 256> palette;
  for (int i = 0; i < 256; ++i) {
    auto grey = static_cast<std::uint8_t>(i);
    palette[static_cast<std::size_t>(i)] = {grey, grey, grey};
  }
  // A tinted shade: its grey level, from the darkest to the lightest, half mixed with the tint.
  auto tint = [&](std::uint8_t first, const std::uint8_t(&colour)[3]) {
    for (int level = 0; level < kTintLevels; ++level) {
      double grey =
          kDarkestShade + level * (kLightestShade - kDarkestShade) / double(kTintLevels - 1);
      auto& entry = palette[static_cast<std::size_t>(first + level)];
      for (std::size_t k = 0; k < 3; ++k)
        entry[k] = static_cast<std::uint8_t>(std::lround((grey + colour[k]) / 2));
    }
  };
  if (tinted) {
    tint(kFilledShades, kReliefFilled);
    tint(kOutsideShades, kReliefOutside);
  }
  palette[kVoidShade] = {kReliefVoid[0], kReliefVoid[1], kReliefVoid[2]};
  return palette;
}

}  // namespace view
