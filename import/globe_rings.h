#pragma once

#include <optional>
#include <string>
#include <vector>

#include "terrain/cell_place.h"

namespace import {

/// A ring of a polygon in degrees, closed: its last point is its first.
using Ring = std::vector<GeoPlace>;

/// A polygon as its rings: the exterior ring first, then its holes.
using Rings = std::vector<Ring>;

/// What is wrong with the places of `rings`, or nothing: a coordinate that is no number or
/// infinite, a latitude beyond a pole, a longitude beyond 360 degrees east or west
/// ("longitude 1e+308 is off the globe").
std::optional<std::string> OffTheGlobe(const Rings& rings);

/// Makes the longitudes of each ring of `rings` run on across the antimeridian where it crosses
/// it: a step of more than 180 degrees east or west between two points (but along the map's
/// edge, from 180 degrees to 180 degrees) is taken as the short way round, so that a ring
/// written 179.8 to -179.8 goes on to 180.2. A ring that would not close so (one round a pole)
/// is left as it is. A hole is moved by 360 degrees to lie beside its exterior ring. Returns
/// whether a longitude changed.
bool RunOnAcrossTheAntimeridian(Rings& rings);

/// The area that `ring` encloses in square metres, on a sphere of the Earth's authalic radius.
double RingArea(const Ring& ring);

/// Leaves out the holes of `rings` that enclose less than `smallest` square metres; returns how
/// many.
std::size_t LeaveOutSmallHoles(Rings& rings, double smallest);

}  // namespace import
