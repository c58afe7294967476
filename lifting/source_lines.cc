/*
 * Builds single source lines by joining fixed keywords and numbers with a comma and a blank; each
 * function stands alone and keeps no state.
 */
#include "lifting/source_lines.h"

#include <cmath>

// lround hands std::to_string a whole number, so no decimals can appear.
std::string CellLine(CellId cell) {
  return "lwmcellid        16, " + std::to_string(std::lround(cell.XCell1)) + ", " +
         std::to_string(std::lround(cell.YCell1));
}

std::string AreaLine(int Xarea, int Yarea) {
  return "lwmdataareadrawpolygons 1, 0, 0, " + std::to_string(Xarea) + ", " + std::to_string(Yarea);
}

std::string PolygonHeaderLine(long points, int kind, std::string_view comment) {
  std::string line = "lwmpoly2 " + std::to_string(points) + ", " + std::to_string(kind) + ", 0, 0";
  if (!comment.empty()) line.append(" ; ").append(comment);
  return line;
}

std::string PointLine(int Xp, int Yp) {
  return "lwmpoint " + std::to_string(Xp) + ", " + std::to_string(Yp);
}
