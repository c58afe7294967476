#pragma once

// Small layers of GeoJSON for the importer's tests, written as text.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace import_test {

/// A GeoJSON feature with `properties` (a JSON object's inside) and the rings of one polygon,
/// each a list of "[lon,lat]" pairs.
inline std::string Feature(const std::string& properties, const std::vector<std::string>& rings) {
  std::string coordinates;
  for (const std::string& ring : rings)
    coordinates += (coordinates.empty() ? "[" : ",[") + ring + "]";
  return "{\"type\":\"Feature\",\"properties\":{" + properties +
         "},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[" + coordinates + "]}}";
}

/// A feature of one ring.
inline std::string Feature(const std::string& properties, const std::string& ring) {
  return Feature(properties, std::vector<std::string>{ring});
}

inline std::string Collection(const std::vector<std::string>& features) {
  std::string text = "{\"type\":\"FeatureCollection\",\"features\":[";
  for (std::size_t i = 0; i < features.size(); ++i) text += (i ? "," : "") + features[i];
  return text + "]}\n";
}

/// The ring of a rectangle from `west` to `east` and `south` to `north`, counter-clockwise.
inline std::string Box(double west, double south, double east, double north) {
  char text[256];
  std::snprintf(text, sizeof text, "[%.9g,%.9g],[%.9g,%.9g],[%.9g,%.9g],[%.9g,%.9g],[%.9g,%.9g]",
                west, south, east, south, east, north, west, north, west, south);
  return text;
}

/// A ring of `points` round `x`, `y` whose radius wavers about `radius` degrees (star-shaped,
/// so never crossing itself), counter-clockwise.
inline std::string Star(double x, double y, double radius, int points, int seed = 1) {
  std::string ring;
  char place[64];
  for (int i = 0; i <= points; ++i) {
    const double angle = 2 * M_PI * (i % points) / points;
    const double r = radius * (1 + 0.1 * std::sin(seed * 3 * angle) + 0.05 * std::sin(37 * angle));
    std::snprintf(place, sizeof place, "%s[%.9f,%.9f]", i ? "," : "", x + r * std::cos(angle),
                  y + r * std::sin(angle));
    ring += place;
  }
  return ring;
}

}  // namespace import_test
