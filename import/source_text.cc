/*
 * Builds the text of a cell's source in memory, from fixed header lines down to the points of each
 * polygon. Names and origin come from outside, so SourceText passes them through CommentText
 * before they join a line. Nothing is written to disk here.
 */
#include "import/source_text.h"

#include <cctype>
#include <cstdio>

#include "base/texts.h"
#include "lifting/source_lines.h"

namespace import {

std::string SourceFileName(CellId cell) {
  // Three digits are only a minimum width, but two full 32-bit ints still fit: 1 + 11 + 11 + 4
  // characters and the NUL make 28.
  char name[32];
  std::snprintf(name, sizeof name, "C%03d%03d.LWM", static_cast<int>(cell.XCell1),
                static_cast<int>(cell.YCell1));
  return name;
}

std::string CommentText(std::string_view text, bool* broken) {
  std::string comment;
  for (char c : text) {
    // Where char is signed, UTF-8 bytes would be negative and turn into blanks without this cast.
    unsigned char u = static_cast<unsigned char>(c);
    comment += u < 32 || u == 127 ? ' ' : c;
  }
  // Every keyword of the converter begins with "lwm".
  for (std::size_t at = 0; at + 3 <= comment.size(); ++at) {
    auto lower = [&](std::size_t i) { return LowerLetter(comment[i]); };
    if (lower(at) == 'l' && lower(at + 1) == 'w' && lower(at + 2) == 'm') {
      comment.insert(at + 2, 1, ' ');
      // Only ever set, never cleared, so the caller starts it at false.
      if (broken) *broken = true;
    }
  }
  std::size_t first = comment.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  comment = comment.substr(first, comment.find_last_not_of(' ') - first + 1);
  if (comment.size() > 60) {
    // `comment[cut]` is the first byte dropped. With a two-byte character at 59 and 60, the cut
    // moves back to 59 and drops it whole.
    std::size_t cut = 60;
    // Not inside a UTF-8 character: back to the start of the one that would be cut.
    while (cut > 0 && (static_cast<unsigned char>(comment[cut]) & 0xC0) == 0x80) --cut;
    comment.resize(cut);
    while (!comment.empty() && comment.back() == ' ') comment.pop_back();
  }
  return comment;
}

std::string SourceText(const CellPieces& cell, std::string_view origin, std::size_t* broken) {
  std::string text;
  auto comment = [&](std::string_view of) {
    bool was = false;
    std::string made = CommentText(of, &was);
    // Counts a text once, however many keywords it held.
    if (was && broken) ++*broken;
    return made;
  };
  auto line = [&](std::string_view indent, std::string_view content) {
    text.append(indent).append(content).append("\r\n");
  };
  line("", "; cell " + CellText(cell.Cell) + ", land/water mask made by orolift-import");
  line("", "; from " + comment(origin));
  line("", "");
  line("", "lwmfileheader 513, 2, 0");
  line("", CellLine(cell.Cell));
  const Piece* previous = nullptr;
  for (const Piece& piece : cell.Pieces) {
    // Compares with the preceding piece only, so pieces of one area must be adjacent to share an
    // area line.
    if (!previous || previous->Xarea != piece.Xarea || previous->Yarea != piece.Yarea) {
      line("", "");
      line("", AreaLine(piece.Xarea, piece.Yarea));
    } else {
      line("", "");
    }
    // The count must equal the point lines that follow, as ReadPointBlockInPlace reads until it
    // has that many.
    line("    ", PolygonHeaderLine(static_cast<long>(piece.Points.size()), piece.Kind,
                                   comment(piece.Name)));
    for (const PiecePoint& point : piece.Points) line("        ", PointLine(point[0], point[1]));
    previous = &piece;
  }
  return text;
}

}  // namespace import
