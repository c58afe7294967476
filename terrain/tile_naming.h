#pragma once

#include <string>

#include "base/run.h"

/// The longitude piece of the tile whose west edge is `degree` ("E007", "W180"), or "" outside
/// -180 to 179.
std::string LongitudePiece(long double degree);

/// The latitude piece of the tile whose south edge is `degree` ("N47", "S01"), or "" outside
/// -89 to 89.
std::string LatitudePiece(long double degree);

/// Names the primary, east, south and south-east tiles of the cell corner in `DEM1` to `DEM4`,
/// in the default tile folder.
void NameTiles(Run& run);
