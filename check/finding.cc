#include "check/finding.h"

namespace check {

std::string_view KindName(Kind kind) {
  switch (kind) {
    case Kind::Unreadable:
      return "unreadable";
    case Kind::FileName:
      return "file-name";
    case Kind::CellLine:
      return "cell-line";
    case Kind::LineEnds:
      return "line-ends";
    case Kind::FileHeader:
      return "file-header";
    case Kind::Area:
      return "area";
    case Kind::Count:
      return "count";
    case Kind::CountTooLarge:
      return "count-too-large";
    case Kind::CountTooSmall:
      return "count-too-small";
    case Kind::DroppedLine:
      return "dropped-line";
    case Kind::StrayPoint:
      return "stray-point";
    case Kind::Number:
      return "number";
    case Kind::OutsideCell:
      return "outside-cell";
    case Kind::FewPoints:
      return "few-points";
    case Kind::Comment:
      return "comment";
    case Kind::Void:
      return "void";
    case Kind::RangeScan:
      return "range-scan";
    case Kind::EndsRun:
      return "ends-run";
  }
  return "finding";
}

std::string_view FormName(FileForm form) {
  switch (form) {
    case FileForm::Source:
      return "source";
    case FileForm::Temporary:
      return "temporary";
    case FileForm::Output:
      return "output";
  }
  return "source";
}

}  // namespace check
