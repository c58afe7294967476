#pragma once

/// The size of a scenery cell in degrees: the world grid has 768 columns of 360/768 degrees of
/// longitude and 512 rows of 180/512 degrees of latitude. Both are exact in single precision.
constexpr float kCellWidth = 0.46875f;
constexpr float kCellHeight = 0.3515625f;
