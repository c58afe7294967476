// The legend beside the map: the height ramp with the file's heights, and what each mark and
// line of the map means.
#include "view/picture_parts.h"
#include "view/svg_text.h"

namespace view {

namespace {

// Swatches are 14 high, which leaves 10 between one and the next.
constexpr double kEntryStep = 24;

// Here y is the text's baseline; entries pass their centre plus 5 so that the words sit level with
// the swatch.
void LegendText(SvgWriter& svg, double x, double y, const std::string& text) {
  svg.Open("text").Attribute("x", x).Attribute("y", y).Text(text).Close();
}

// A swatch of `fill` beside an entry at `y`, 24 by 14; open for more attributes (an outline).
SvgWriter& Swatch(SvgWriter& svg, double x, double y, const char* fill) {
  // Entries are placed by their centre, hence half the height off y. The caller has to close the
  // element that comes back.
  return svg.Open("rect")
      .Attribute("x", x)
      .Attribute("y", y - 7)
      .Attribute("width", 24.0)
      .Attribute("height", 14.0)
      .Attribute("fill", fill);
}

// A line as the map draws it, 24 long, its dashes and colour in `stroke` and `dashes`.
void Line(SvgWriter& svg, double x, double y, const char* stroke, const char* width,
          const char* dashes) {
  std::string d;
  // A relative stroke at y itself, so the line runs through the entry's centre.
  AppendStroke(d, x, y, 'h', 24);
  svg.Open("path")
      .Attribute("d", d)
      .Attribute("stroke", stroke)
      .Attribute("stroke-width", width)
      .Attribute("stroke-dasharray", dashes)
      .Close();
}

// The ramp's bar with the lowest, middle and highest height; returns where the entries go on.
double Ramp(SvgWriter& svg, const Drawing& drawing, double x, double y) {
  const Marks& marks = drawing.Marked;
  // DrawHead defines no gradient for a source, so a bar drawn here would refer to a missing id.
  if (!drawing.Heights) {
    LegendText(svg, x, y + 4, "no heights:");
    LegendText(svg, x, y + 22, "an LWM2 source");
    return y + 50;
  }
  LegendText(svg, x, y + 4,
             marks.Form == companion::LwmForm::Output ? "height, 0..255" : "height, metres");
  double top = y + 18, bar = 240;
  svg.Open("rect")
      .Attribute("x", x)
      .Attribute("y", top)
      .Attribute("width", 24.0)
      .Attribute("height", bar)
      .Attribute("fill", "url(#ramp)")
      .Attribute("stroke", "#808080")
      .Attribute("stroke-width", "0.5")
      .Close();
  // A form with heights may still have none to show; the bar then stands without numbers.
  if (marks.HasHeights) {
    // The ramp is linear, so the bar's middle stands for the mean of its ends: 100 and 300 give
    // 200. The sum is taken in double to keep single-precision rounding out of it.
    float middle = static_cast<float>((static_cast<double>(marks.Lowest) + marks.Highest) / 2);
    LegendText(svg, x + 32, top + 5, Shown(marks.Highest) + drawing.Unit + " highest");
    LegendText(svg, x + 32, top + bar / 2 + 5, Shown(middle) + drawing.Unit);
    LegendText(svg, x + 32, top + bar + 5, Shown(marks.Lowest) + drawing.Unit + " lowest");
  }
  // The entries start 18 + 240 + 30 = 288 below y. The height of the picture in LayOut relies on
  // this length, so a longer bar or more entries need more room there.
  return top + bar + 30;
}

}  // namespace

void DrawLegend(SvgWriter& svg, const Drawing& drawing) {
  const MapPlace& map = drawing.Map;
  // LayOut ends the picture kLegendWidth to the right of this x, so longer texts need a wider
  // legend.
  double x = map.Left + map.Width + kBand + kMargin;
  svg.Open("g", SvgWriter::Layout::Lines).Attribute("id", "legend");
  double y = Ramp(svg, drawing, x, map.Top);

  // The kinds' fills, then what the marks and lines mean.
  const struct {
    const char* Fill;
    const char* What;
  } kinds[] = {{kWaterFill, "water (1)"}, {kLandFill, "land (0), an island"}};
  for (const auto& kind : kinds) {
    // The same opacity and thin outline as the map's polygons, so that the swatch shows the colour
    // as it appears over white ground.
    Swatch(svg, x, y, kind.Fill)
        .Attribute("fill-opacity", "0.5")
        .Attribute("stroke", "#303030")
        .Attribute("stroke-width", "0.8")
        .Close();
    LegendText(svg, x + 32, y + 5, kind.What);
    y += kEntryStep;
  }
  // Only files with heights have outlines coloured from the ramp. The sample takes the highest
  // height's colour, or the ramp's middle one when all heights are equal.
  if (drawing.Heights) {
    Line(svg, x, y, RampColourOf(drawing, drawing.Marked.Highest).c_str(), "1.6", "none");
    LegendText(svg, x + 32, y + 5, "outline: the mean height");
    y += kEntryStep;
  }
  // Same shape, size and colours as the map's mark. A point that is both a void and outside the
  // cell gets this circle there, not the square.
  svg.Open("circle")
      .Attribute("cx", x + 12)
      .Attribute("cy", y)
      .Attribute("r", kMarkRadius)
      .Attribute("fill", kVoidColour)
      .Attribute("stroke", "#ffffff")
      .Attribute("stroke-width", "1.5")
      .Close();
  LegendText(svg, x + 32, y + 5, "a void (-32768)");
  y += kEntryStep;
  svg.Open("rect")
      .Attribute("x", x + 12 - kMarkRadius)
      .Attribute("y", y - kMarkRadius)
      .Attribute("width", 2 * kMarkRadius)
      .Attribute("height", 2 * kMarkRadius)
      .Attribute("fill", kOutsideColour)
      .Close();
  LegendText(svg, x + 32, y + 5, "outside the cell");
  y += kEntryStep;
  // Width and dashes repeat those the map gives a spread polygon; they are written out in both
  // places and must change together.
  Line(svg, x, y, kSpreadColour, "2", "5 3");
  LegendText(svg, x + 32, y + 5,
             std::string(drawing.Marked.WaterOnly ? "water, heights over " : "heights over ") +
                 Shown(static_cast<float>(drawing.Options.SpreadMetres)) + " m apart");
  y += kEntryStep;
  Line(svg, x, y, kTileBorderColour, "1.4", kTileBorderDashes);
  LegendText(svg, x + 32, y + 5, "tile border");
  y += kEntryStep;
  // Shading is null when there is no relief, and the legend then ends with the tile border.
  if (drawing.Options.Shading) {
    Swatch(svg, x, y, kReliefVoidColour).Close();
    LegendText(svg, x + 32, y + 5, "relief: a void of the data");
    const Relief& relief = *drawing.Options.Shading;
    // Tints are explained only when the relief carries marks; both entries then appear, even if
    // one count is zero.
    if (!relief.Marks.empty()) {
      const struct {
        const char* Id;
        const char* Colour;
        std::size_t Count;
        const char* What;
      } tints[] = {
          {"legend-filled", kReliefFilledColour, relief.FilledSamples, "filled: "},
          {"legend-outside", kReliefOutsideColour, relief.OutsideSamples, "--outside: "},
      };
      for (const auto& tint : tints) {
        // Steps before drawing, since the void entry above left y on its own row.
        y += kEntryStep;
        Swatch(svg, x, y, tint.Colour).Close();
        // Written out instead of calling LegendText because this text carries an id.
        svg.Open("text")
            .Attribute("id", tint.Id)
            .Attribute("x", x + 32)
            .Attribute("y", y + 5)
            .Text(tint.What + Plural(tint.Count, "sample", "samples"))
            .Close();
      }
    }
  }
  svg.Close();
}

}  // namespace view
