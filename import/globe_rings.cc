#include "import/globe_rings.h"

#include <cmath>
#include <numbers>
#include <sstream>

namespace import {

namespace {

// The radius of the sphere of the Earth's area (WGS 84's authalic radius).
constexpr double kAuthalicRadius = 6371007.181;

std::string Number(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

bool OnTheAntimeridian(double longitude) {
  return longitude == 180 || longitude == -180;
}

// The ring run on across the antimeridian; false when it would not close so.
bool RunOn(Ring& ring) {
  // Most rings cross nothing: those are left without a copy.
  bool crosses = false;
  for (std::size_t i = 1; i < ring.size() && !crosses; ++i) {
    double from = ring[i - 1].Longitude, to = ring[i].Longitude;
    crosses = std::abs(to - from) > 180 && !(OnTheAntimeridian(from) && OnTheAntimeridian(to));
  }
  if (!crosses) return false;
  double offset = 0;
  bool changed = false;
  Ring moved = ring;
  for (std::size_t i = 1; i < ring.size(); ++i) {
    double from = ring[i - 1].Longitude, to = ring[i].Longitude;
    double step = to - from;
    if (std::abs(step) > 180 && !(OnTheAntimeridian(from) && OnTheAntimeridian(to)))
      offset += step > 0 ? -360 : 360;
    if (offset != 0) {
      moved[i].Longitude = to + offset;
      changed = true;
    }
  }
  if (!changed || offset != 0) return false;
  ring = std::move(moved);
  return true;
}

double West(const Ring& ring) {
  double west = ring.front().Longitude;
  for (const GeoPlace& place : ring) west = std::min(west, place.Longitude);
  return west;
}

double East(const Ring& ring) {
  double east = ring.front().Longitude;
  for (const GeoPlace& place : ring) east = std::max(east, place.Longitude);
  return east;
}

}  // namespace

std::optional<std::string> OffTheGlobe(const Rings& rings) {
  for (const Ring& ring : rings) {
    for (const GeoPlace& place : ring) {
      if (!std::isfinite(place.Longitude) || place.Longitude < -360 || place.Longitude > 360)
        return "longitude " + Number(place.Longitude) + " is off the globe";
      if (!std::isfinite(place.Latitude) || place.Latitude < -90 || place.Latitude > 90)
        return "latitude " + Number(place.Latitude) + " is off the globe";
    }
  }
  return std::nullopt;
}

bool RunOnAcrossTheAntimeridian(Rings& rings) {
  bool changed = false;
  for (Ring& ring : rings)
    if (ring.size() > 1 && RunOn(ring)) changed = true;
  if (rings.empty() || rings.front().empty()) return changed;
  // Each hole beside its exterior ring.
  const double west = West(rings.front()), east = East(rings.front());
  for (std::size_t i = 1; i < rings.size(); ++i) {
    Ring& hole = rings[i];
    if (hole.empty()) continue;
    double shift = 0;
    if (West(hole) >= east)
      shift = -360;
    else if (East(hole) <= west)
      shift = 360;
    if (shift == 0 || West(hole) + shift >= east || East(hole) + shift <= west) continue;
    for (GeoPlace& place : hole) place.Longitude += shift;
    changed = true;
  }
  return changed;
}

double RingArea(const Ring& ring) {
  // The sum of each edge's longitude step times the sine of its latitudes: the area between the
  // edge and the equator on the sphere.
  constexpr double kRadians = std::numbers::pi / 180;
  double sum = 0;
  for (std::size_t i = 1; i < ring.size(); ++i) {
    const GeoPlace& a = ring[i - 1];
    const GeoPlace& b = ring[i];
    sum += (b.Longitude - a.Longitude) * kRadians *
           (2 + std::sin(a.Latitude * kRadians) + std::sin(b.Latitude * kRadians));
  }
  return std::abs(sum) * kAuthalicRadius * kAuthalicRadius / 2;
}

std::size_t LeaveOutSmallHoles(Rings& rings, double smallest) {
  std::size_t left_out = 0;
  for (std::size_t i = rings.size(); i-- > 1;) {
    if (RingArea(rings[i]) < smallest) {
      rings.erase(rings.begin() + static_cast<std::ptrdiff_t>(i));
      ++left_out;
    }
  }
  return left_out;
}

}  // namespace import
