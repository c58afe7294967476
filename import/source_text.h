#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/area_pieces.h"
#include "terrain/cell_corner.h"

namespace import {

/// The file name of the source of `cell`: "C" and the column and row of three digits each,
/// "C397114.LWM", seven characters before the point, as the converter's 8+3 test takes it.
std::string SourceFileName(CellId cell);

/// `text` made fit for a comment of a source line: every control character a blank, blanks at
/// either end dropped, and at most 60 bytes (cut between two UTF-8 characters). The converter
/// looks for its keywords anywhere in a line, its comment too, so every "lwm" of them (in any
/// letter case) gets a blank after its "lw": no name can make a line another one. `broken` is
/// set when one did.
std::string CommentText(std::string_view text, bool* broken = nullptr);

/// The LWM2 source of the pieces of `cell`, in the form of the bundled example, with CR LF
/// line ends: two comment lines (the cell, and `origin`, the inputs it comes from), the file
/// header and the cell line, then for each area its area line and its polygons, a header (the
/// piece's name as its comment) and its point lines, and an empty line after each polygon.
/// `broken` counts the names (and the origin) whose keywords were broken.
std::string SourceText(const CellPieces& cell, std::string_view origin,
                       std::size_t* broken = nullptr);

}  // namespace import
