#include "check/file_check.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/failures.h"
#include "base/numbers.h"
#include "base/texts.h"
#include "check/cell_check.h"
#include "check/field_text.h"
#include "check/line_source.h"
#include "companion/failure_texts.h"
#include "companion/tile_masks.h"
#include "lifting/line_writer.h"
#include "lifting/point_conversion.h"
#include "lifting/polygon_header.h"
#include "lifting/source_pass.h"
#include "scaling/height_range.h"
#include "scaling/output_pass.h"
#include "terrain/cell_size.h"
#include "terrain/height_sampling.h"
#include "terrain/tile_opening.h"

namespace check {

namespace {

// -32768 is a power of two and exact as a float, so heights can be compared with it by ==.
constexpr float kVoid = -32768;

// How the converter's failure `number` ends the run, for the end of a message.
std::string EndsTheRun(int number) {
  return "the converter ends the run with \"" + std::string(companion::EnglishFailureText(number)) +
         "\"";
}

bool IsNumberCharacter(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool IsBlankText(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

// The file's own name: what follows its last folder.
std::string_view LastPart(std::string_view path) {
  std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The keywords of a polygon block in each form.
struct FormWords {
  std::string_view Header;    // "lwmpoly2"
  std::string_view ExHeader;  // "lwmpoly2ex"
};

// The polygon block being read.
struct Block {
  long Line = 0;
  // False when the header cannot be split or its count is out of range; the block then goes on for
  // as long as point lines follow.
  bool CountKnown = false;
  float Count = 0;
  // Point lines met in the block, those that cannot be taken apart included.
  std::size_t Taken = 0;
  long LastLine = 0;
  bool CutOff = false;  // the file ended inside it
  // The first later polygon header dropped into this block, 0 if there is none.
  long SwallowedLine = 0;
  // The block's own point lines at that moment; Taken minus this is what came from beyond the
  // dropped header.
  std::size_t TakenBeforeSwallowed = 0;
};

// Point lines outside any polygon block, one after the other.
struct StrayRun {
  long First = 0;
  long Last = 0;
  long Count = 0;
  bool AfterBlock = false;  // right after a polygon block, which its count ended too early
  Block Before;
};

// The height range of a whole temporary file and the factor that scales it, for a quiet check
// that takes the heights of its points.
struct Scaling {
  ::Heights Range;
  float Factor = 0;
};

class FileChecker {
 public:
  FileChecker(const std::string& path, const CheckOptions& options, FindingOrder& order,
              FileReport& report)
      : path_(path), options_(options), order_(order), report_(report) {}

  // A check that tells nothing, for what a finding needs to know of the whole file; with
  // `scaling`, it takes the heights of the points scaled by it.
  static FileChecker Quiet(const std::string& path, const CheckOptions& options,
                           FindingOrder& order, FileReport& report,
                           const Scaling* scaling = nullptr) {
    FileChecker quiet(path, options, order, report);
    quiet.quiet_ = true;
    quiet.scaling_ = scaling;
    return quiet;
  }

  void Check() {
    report_.File = path_;
    TestName();
    try {
      source_ = std::make_unique<LineSource>(path_);
    } catch (const Failure& failure) {
      report_.ReadFailure =
          "cannot be read (" + std::string(companion::EnglishFailureText(failure.Number)) + ")";
      Add(0, Kind::Unreadable,
          report_.ReadFailure + ", and the converter says \"File - " + path_ + " - not found!!\"");
      return;
    }
    report_.Form = DecideForm();
    if (form_failure_ != 0) return NotReadThrough(form_failure_);
    lwm3_ = report_.Form != FileForm::Source;
    words_ = lwm3_ ? FormWords{"lwmpoly3", "lwmpoly3ex"} : FormWords{"lwmpoly2", "lwmpoly2ex"};
    if (!lwm3_) LocateTheCell();
    if (read_failure_ != 0) return NotReadThrough(read_failure_);
    Pass();
  }

 private:
  void Add(long line, Kind kind, std::string message) {
    if (quiet_) return;
    ++report_.Findings;
    if (kind == Kind::EndsRun || kind == Kind::Unreadable) report_.Unconvertible = true;
    order_.Add({line, kind, std::move(message)});
  }

  // False for LWM3 files whatever the options say, since their point lines bring their heights
  // along.
  bool WithHeights() const { return !lwm3_ && !options_.NoHeights; }

  // The name prompt takes a name with a point among its first nine characters.
  void TestName() {
    std::string_view name = LastPart(path_);
    // The index counts from 0, so "LAKESIDE.LWM" with its point at 8 passes and one letter more is
    // refused. What follows the point is not tested, and the check goes on with the contents
    // either way.
    std::size_t point = name.find('.');
    if (point == std::string_view::npos)
      Add(0, Kind::FileName,
          "the name has no point, and the converter's name prompt refuses it with \"file name "
          "extention missing !!!\"");
    else if (point > 8)
      Add(0, Kind::FileName,
          "the name has more than 8 characters before its point, and the converter's name "
          "prompt refuses it with \"file name to long, use DOS convention  8+3  !!!\"");
  }

  // The first polygon header decides, as the passes do; a file without one goes by its name.
  FileForm DecideForm() {
    bool lwm3 = EndsWithNoCase(path_, ".TMP") || EndsWithNoCase(path_, ".ASM");
    try {
      LineSource lines(path_);
      std::string line;
      bool fresh;
      while (lines.Next(line, fresh)) {
        long c = CommentStart(line);
        if (c == 1) continue;
        std::string_view code = c > 0 ? Left(line, c - 1) : std::string_view(line);
        if (SearchLower(1, code, "lwmpoly3") > 0) {
          lwm3 = true;
          break;
        }
        if (SearchLower(1, code, "lwmfileheader") > 0 ||
            SearchLower(1, code, "lwmdataareadrawpolygons") > 0)
          continue;
        if (SearchLower(1, code, "lwmpoly2") > 0) {
          lwm3 = false;
          break;
        }
      }
    } catch (const Failure& failure) {
      // A line too long is the pass's to tell; a failure of the file ends the check.
      if (failure.Number != kOutOfTextSpace) form_failure_ = failure.Number;
    }
    if (!lwm3) return FileForm::Source;
    return EndsWithNoCase(path_, ".ASM") ? FileForm::Output : FileForm::Temporary;
  }

  // A reading of the file before the pass failed (it is read more than once): what the file
  // holds is not known, and nothing more of it is checked.
  void NotReadThrough(int failure) {
    report_.ReadFailure =
        "cannot be read (" + std::string(companion::EnglishFailureText(failure)) + ")";
    Add(0, Kind::Unreadable, report_.ReadFailure + ", so it is not checked");
  }

  void LocateTheCell() {
    CellFindings cell = CheckCell(path_, WithHeights());
    if (cell.ReadFailure != 0) {
      cell_failed_ = true;
      read_failure_ = cell.ReadFailure;
      return;
    }
    // Found before the lines are read, each is told when the pass comes to its line.
    for (Finding& finding : cell.Findings) {
      ++report_.Findings;
      if (finding.What == Kind::EndsRun) report_.Unconvertible = true;
      order_.AddAhead(std::move(finding));
    }
    cell_ = cell.Cell;
    corner_ = cell.Corner;
    cell_failed_ = cell.Failed;
    for (const NeededTile& tile : TilesOfCell(corner_)) {
      open_[static_cast<std::size_t>(tile.Place)] = true;
      tile_names_[static_cast<std::size_t>(tile.Place)] = tile.FileName;
    }
    if (WithHeights() && !cell_failed_ && !options_.TileFolder.empty()) LookAtTheTiles();
  }

  // The tiles of the cell in the tile folder: each one missing is a finding of the file, told
  // first; the masks of those there mark the points whose heights are invented.
  void LookAtTheTiles() {
    std::string error;
    const std::string& folder = options_.TileFolder;
    auto ahead = [&](std::string message) {
      if (quiet_) return;
      ++report_.Findings;
      order_.AddAhead({0, Kind::Tiles, std::move(message)});
    };
    if (!companion::ReadCellMasks(corner_, folder, masks_, error)) {
      ahead(error + ": the points of its tile are not looked at for invented heights");
      masks_ = companion::CellMasks{};
      return;
    }
    for (const std::string& name : masks_.Missing) {
      const bool primary = name == tile_names_[0];
      if (!primary) report_.Unconvertible = true;
      ahead("the tile " + name + " is not in " + folder +
            (primary ? ", and the converter asks for the folder of the tiles (\"Give disk and "
                       "dirctory of your DEM-files\")"
                     : ", and the converter ends the run, saying it is not found"));
    }
  }

  // The next line of the pass; false at the end of the data, or after a failure of the line
  // reading, which ends the run.
  bool NextLine(std::string& line) {
    if (stopped_) return false;
    bool fresh = false;
    try {
      if (!source_->Next(line, fresh)) return false;
    } catch (const Failure& failure) {
      stopped_ = true;
      report_.Lines = source_->Number();
      order_.Reach(source_->Number());
      std::string what = failure.Number == kOutOfTextSpace
                             ? "the line is longer than 32767 characters"
                             : "the line cannot be read";
      if (failure.Number != kOutOfTextSpace && report_.ReadFailure.empty())
        report_.ReadFailure = "line " + std::to_string(source_->Number()) + " cannot be read (" +
                              std::string(companion::EnglishFailureText(failure.Number)) + ")";
      Add(source_->Number(), Kind::EndsRun,
          what + ", and " + EndsTheRun(failure.Number) + "; no line after it is checked");
      return false;
    }
    if (fresh) {
      order_.Reach(source_->Number());
      FreshLine(line);
    }
    return true;
  }

  // What is told of every line once, whatever the pass makes of it.
  void FreshLine(const std::string& line) {
    long n = source_->Number();
    report_.Lines = n;
    // One finding for the line however many LFs it holds: the position is that of the first,
    // counted from 1, and the number of LFs says how many lines were joined on.
    if (std::size_t lf = line.find('\n'); lf != std::string::npos) {
      long joined = static_cast<long>(std::count(line.begin(), line.end(), '\n'));
      Add(n, Kind::LineEnds,
          "a bare LF (a line feed without CR) at character " + std::to_string(lf + 1) +
              ": the converter ends no line there, and reads " +
              (joined == 1 ? std::string("the line after it")
                           : Counted(joined, "line") + " after it") +
              " as part of this one");
    }
    if (lwm3_) {
      ScanRange(line, n);
    } else if (!cell_failed_ && SearchLower(1, line, "lwmcellid") > 0 && n != cell_.Line) {
      if (cell_.Line == 0 || n < cell_.Line)
        Add(n, Kind::CellLine,
            "a line with \"lwmcellid\" but no comma eight or more characters behind it: the "
            "cell locator passes over it");
      else
        Add(n, Kind::CellLine,
            "another cell line: the cell locator " +
                std::string(cell_.Found ? "took the cell of line " : "ended its search at line ") +
                std::to_string(cell_.Line) + " and reads no further");
    }
  }

  // The range scan of the menu answer t takes a height from every line with the keyword and a
  // second comma, a comment behind it included, before the output pass.
  void ScanRange(const std::string& line, long n) {
    float h;
    try {
      if (!RangeScanHeight(line, h)) return;
    } catch (const Failure& failure) {
      Add(n, Kind::EndsRun,
          "the height behind the second comma is out of range for the range scan, and " +
              EndsTheRun(failure.Number));
      return;
    }
    if (h > range_.Highest) range_.Highest = h;
    if (h < range_.Lowest) range_.Lowest = h;
    long c = CommentStart(line);
    if (c > 1 && SearchLower(1, Left(line, c - 1), "lwmpoint") == 0)
      Add(n, Kind::RangeScan,
          "a point line behind a comment: the output pass drops it, but the range scan takes "
          "its height " +
              ValueText(h) + " into the file's height range");
  }

  // Tests the keywords in a fixed order, and the first that fits decides about the line. A run of
  // stray points is ended before a header is read, because EndStrayRun clears the mark that
  // ReadBlock sets at its end, and the run's message should come from the state before the new
  // block.
  void Pass() {
    std::string line;
    while (NextLine(line)) {
      long c = CommentStart(line);
      // It leaves a run of stray points open as well: point lines before and after such a comment
      // are told as one run, and those behind a block still count as its rest.
      if (c == 1) continue;  // a full-line comment, written as it is
      std::string_view code = c > 0 ? Left(line, c - 1) : std::string_view(line);
      long n = source_->Number();
      if (long p = lwm3_ ? SearchLower(1, code, words_.Header) : 0; p > 0) {
        EndStrayRun();
        ReadBlock(code, p, n);
      } else if (!lwm3_ && SearchLower(1, code, "lwmfileheader") > 0) {
        EndStrayRun();
        CheckFileHeader(code, n);
      } else if (long area = SearchLower(1, code, "lwmdataareadrawpolygons"); area > 0) {
        EndStrayRun();
        TakeArea(code, area, n);
      } else if (long poly = lwm3_ ? 0 : SearchLower(1, code, words_.Header); poly > 0) {
        EndStrayRun();
        ReadBlock(code, poly, n);
      } else if (SearchLower(1, code, "lwmpoint") > 0) {
        TakeStrayPoint(n);
      } else {
        EndStrayRun();
      }
    }
    EndStrayRun();
  }

  // The first "513" of the file header becomes "768", also inside a longer number.
  void CheckFileHeader(std::string_view code, long n) {
    long q = Search(1, code, "513");
    if (q == 0) return;
    // Positions count from 1, and one outside the text is no digit, so a 513 at either end of the
    // line needs no case of its own.
    auto digit = [&](long at) {
      return at >= 1 && at <= static_cast<long>(code.size()) &&
             code[static_cast<std::size_t>(at - 1)] >= '0' &&
             code[static_cast<std::size_t>(at - 1)] <= '9';
    };
    if (!digit(q - 1) && !digit(q + 3)) return;
    long first = q, last = q + 2;
    while (digit(first - 1)) --first;
    while (digit(last + 1)) ++last;
    std::string number(Mid(code, first, last - first + 1));
    std::string made = number;
    // For 15130 the match starts at the second digit, so q - first is 1 and the digits 513 become
    // 768, which gives 17680.
    made.replace(static_cast<std::size_t>(q - first), 3, "768");
    Add(n, Kind::FileHeader,
        "the first \"513\" of the file header stands inside the number " + number +
            ", and the converter makes it " + made);
  }

  // Takes the area that the following points belong to. Both numbers have to be read before either
  // is stored, so a line that fails leaves the former area in force; in an LWM3 file that happens
  // without a finding.
  void TakeArea(std::string_view code, long p, long n) {
    std::optional<std::array<std::string_view, 2>> texts;
    try {
      texts = AreaTexts(code, p);
    } catch (const Failure& failure) {
      if (!lwm3_)
        Add(n, Kind::EndsRun,
            "the area line has a third comma behind its keyword but no fourth, and " +
                EndsTheRun(failure.Number));
      return;
    }
    if (!texts) {
      if (!lwm3_)
        Add(n, Kind::Area,
            "the area line has fewer than three commas behind its keyword: the converter takes "
            "no area from it, and the points after it keep the area " +
                AreaText());
      return;
    }
    std::array<float, 2> area{};
    const char* names[] = {"area column", "area row"};
    for (std::size_t i = 0; i < 2; ++i) {
      std::string_view text = WithoutEndComma((*texts)[i]);
      std::optional<float> value = lwm3_ ? ValueOf(text) : ReadNumber(names[i], text, n);
      if (!value) return;
      area[i] = *value;
    }
    Xarea_ = area[0];
    Yarea_ = area[1];
    // "0, 0, 1, 32" gives the area 1/32, which is told here once for its points; PlaceInCell
    // compares a point with the bounds within its own area and does not repeat this test.
    if (Xarea_ < 0 || Xarea_ > 31 || Yarea_ < 0 || Yarea_ > 31)
      Add(n, Kind::OutsideCell,
          "the area " + AreaText() +
              " lies outside the cell (its areas are 0 to 31 each way): so do the points after "
              "it");
  }

  std::string AreaText() const { return ValueText(Xarea_) + "/" + ValueText(Yarea_); }

  // The number in the field `name`, `text`, of line `n`, as the converter reads it; nothing when
  // the converter ends the run there.
  std::optional<float> ReadNumber(std::string_view name, std::string_view text, long n) {
    float value;
    try {
      value = SingleValue(text);
    } catch (const Failure& failure) {
      Add(n, Kind::EndsRun,
          "the " + std::string(name) + " " + Quoted(Trimmed(text)) + " is out of range, and " +
              EndsTheRun(failure.Number));
      return std::nullopt;
    }
    if (!IsPlainNumber(text))
      Add(n, Kind::Number,
          "the " + std::string(name) + " " + Quoted(Trimmed(text)) +
              " is not a plain number, and the converter reads it as " + ValueText(value));
    return value;
  }

  // The character right before `text` in `code`, which the converter skips before a number:
  // told when it looks like part of the number.
  void CheckSkipped(std::string_view code, std::string_view text, std::string_view keyword,
                    std::string_view name, long n) {
    // `text` has to be a view into `code`, as the distance of the two pointers gives its place. In
    // "lwmpoint128, 200" the text starts at "28", and the character before it is the 1.
    std::size_t at = static_cast<std::size_t>(text.data() - code.data());
    if (at == 0) return;
    char skipped = code[at - 1];
    if (!IsNumberCharacter(skipped)) return;
    // The "3" of an LWM3 keyword, with no digit after it, is the keyword's own.
    if (skipped == '3' && (at >= code.size() || !IsNumberCharacter(code[at]))) return;
    std::optional<float> value = ValueOf(text);
    if (!value) return;
    Add(n, Kind::Number,
        "the " + Quoted(std::string_view(&skipped, 1)) + " right behind " + Quoted(keyword) +
            " is skipped, and the converter reads the " + std::string(name) + " " +
            Quoted(Trimmed(text)) + " as " + ValueText(*value));
  }

  void ReadBlock(std::string_view header, long p, long n) {
    ++report_.Polygons;
    Block block;
    block.Line = n;
    try {
      PolyHeaderParts parts = SplitPolyHeader(header, p, words_.ExHeader);
      std::string keyword(Mid(header, p, parts.Count.data() - header.data() - p));
      if (std::optional<float> count = ReadNumber("count", parts.Count, n)) {
        block.CountKnown = true;
        block.Count = *count;
        CheckSkipped(header, parts.Count, keyword, "count", n);
        CheckCount(block);
      }
      if (report_.Form == FileForm::Output) CheckHeaderRange(parts.Rest, n);
    } catch (const Failure& failure) {
      Add(n, Kind::EndsRun,
          "the polygon header cannot be taken apart (it needs three commas behind its keyword, "
          "the first not right behind \"" +
              std::string(words_.ExHeader) + "\"), and " + EndsTheRun(failure.Number));
    }
    // What the lines after the header show of the count is told at the header's line.
    order_.Keep(n);
    ReadPoints(block);
    block.LastLine = source_->Number();
    TellBlock(block);
    just_after_block_ = true;
    last_block_ = block;
  }

  // A count of 5.5 is told as 6: five points are still fewer than 5.5, and the sixth passes it,
  // which is RoundDown(5.5) + 1.
  void CheckCount(const Block& block) {
    if (block.Count <= 0)
      Add(block.Line, Kind::Count,
          "the count " + ValueText(block.Count) +
              " announces no points, but the converter still takes the line after the header "
              "into the polygon");
    else if (RoundDown(block.Count) != block.Count)
      Add(block.Line, Kind::Count,
          "the count " + ValueText(block.Count) +
              " is not a whole number, and the converter takes points until it has " +
              ValueText(static_cast<float>(RoundDown(block.Count) + 1)));
  }

  // An output's headers carry the height range of the whole file, in metres.
  void CheckHeaderRange(std::string_view rest, long n) {
    // The range is that of the whole file, so one header is enough to tell it. The character at
    // the front of rest is skipped, and a text shorter than two has no number behind it.
    if (told_output_void_ || rest.size() < 2) return;
    std::optional<float> lowest = ValueOf(rest.substr(1));
    if (!lowest || *lowest != kVoid) return;
    told_output_void_ = true;
    Add(n, Kind::Void,
        "the height range of the polygon headers starts at -32768: a void of the elevation data "
        "was taken as a height when this output was made, and the other heights were scaled "
        "from there, near 255");
  }

  // The lines of the block after its header, as both passes read them: until the count is
  // reached, tested after every line. A block whose count cannot be read is taken as the point
  // lines right after its header.
  void ReadPoints(Block& block) {
    std::string line;
    for (;;) {
      if (!NextLine(line)) {
        block.CutOff = block.CountKnown && !stopped_;
        if (block.CutOff)
          Add(block.Line, Kind::EndsRun,
              "the file ends inside this polygon, whose count " + ValueText(block.Count) +
                  " is larger than its " + Counted(static_cast<long>(block.Taken), "point line") +
                  ", and " + EndsTheRun(kInputPastEnd));
        return;
      }
      long m = source_->Number();
      long c = CommentStart(line);
      if (c != 1) {
        std::string_view code = c > 0 ? Left(line, c - 1) : std::string_view(line);
        std::string_view comment = c > 0 ? Mid(line, c) : std::string_view();
        if (long q = SearchLower(1, code, "lwmpoint"); q > 0) {
          ++block.Taken;
          ++report_.Points;
          if (lwm3_)
            TakePoint3(code, q, m);
          else
            TakePoint2(code, q, m);
          if (!comment.empty())
            Add(m, Kind::Comment,
                "the comment " + Quoted(comment) +
                    " on this point line is dropped by the "
                    "converter");
          if (void_line_ == m && !quiet_) Add(m, Kind::Void, VoidMessage());
        } else if (!block.CountKnown) {
          source_->GiveBack();
          return;
        } else {
          DropLine(block, code, m);
        }
      }
      if (block.CountKnown && static_cast<double>(block.Taken) >= block.Count) return;
    }
  }

  void DropLine(Block& block, std::string_view code, long m) {
    std::string inside = "inside the polygon of line " + std::to_string(block.Line) +
                         ", whose count " + ValueText(block.Count) + " is not reached yet";
    if (SearchLower(1, code, words_.Header) > 0) {
      if (block.SwallowedLine == 0) {
        block.SwallowedLine = m;
        block.TakenBeforeSwallowed = block.Taken;
        order_.Keep(m);  // for the rest of its point lines, should the polygon end before them
      }
    } else if (SearchLower(1, code, "lwmdataareadrawpolygons") > 0) {
      Add(m, Kind::DroppedLine,
          "this area line stands " + inside + ": the converter drops it" +
              (lwm3_ ? std::string() : ", and the points after it keep the area " + AreaText()));
    } else if (!IsBlankText(code)) {
      Add(m, Kind::DroppedLine,
          "this line stands " + inside + " and is no point line: the converter drops it");
    }
  }

  // Runs once the block is complete. With the count 13 over 12 point lines of its own,
  // TakenBeforeSwallowed is 12 and Taken 13, which makes 1 point from the dropped polygon.
  void TellBlock(const Block& block) {
    if (block.SwallowedLine > 0)
      Add(block.Line, Kind::CountTooLarge,
          "the count " + ValueText(block.Count) + " is larger than the polygon's " +
              Counted(static_cast<long>(block.TakenBeforeSwallowed), "point line") +
              ", and the converter reads on: it drops the polygon header of line " +
              std::to_string(block.SwallowedLine) + " and takes " +
              Counted(static_cast<long>(block.Taken - block.TakenBeforeSwallowed), "point") +
              " of it into this polygon");
    // A block cut short by the end of the file or a failed read has its finding already, and the
    // points read so far say little about the polygon.
    if (block.Taken < 3 && !block.CutOff && !stopped_)
      Add(block.Line, Kind::FewPoints,
          block.Taken == 0
              ? std::string("the polygon has no points, and the converter writes its header "
                            "alone")
              : "the polygon has only " + Counted(static_cast<long>(block.Taken), "point") +
                    ", and the converter writes it so, though a polygon needs three");
  }

  void TakeStrayPoint(long n) {
    if (stray_.Count == 0) {
      stray_.First = n;
      stray_.AfterBlock = just_after_block_ && last_block_.CountKnown;
      stray_.Before = last_block_;
      // A run after a polygon is told at the polygon's lines, which have their places.
      if (!stray_.AfterBlock) order_.Keep(n);
    }
    stray_.Last = n;
    ++stray_.Count;
  }

  // Ends the run of point lines outside any polygon, if any; the places kept for the polygon
  // before and for the run are then filled.
  void EndStrayRun() {
    TellStrayRun();
    order_.Settle();
  }

  void TellStrayRun() {
    just_after_block_ = false;
    if (stray_.Count == 0) return;
    std::string lines = stray_.Count == 1 ? "line " + std::to_string(stray_.First)
                                          : "lines " + std::to_string(stray_.First) + " to " +
                                                std::to_string(stray_.Last);
    bool one = stray_.Count == 1;
    std::string copied = lwm3_ ? std::string(one ? " unchanged, its height not scaled"
                                                 : " unchanged, their heights not scaled") +
                                     " (the range scan takes " + (one ? "it" : "them") +
                                     " into the file's height range)"
                               : std::string(one ? " as a plain line, without height"
                                                 : " as plain lines, without heights");
    const Block& block = stray_.Before;
    if (stray_.AfterBlock && block.SwallowedLine > 0) {
      Add(block.SwallowedLine, Kind::StrayPoint,
          "this polygon header is dropped into the polygon of line " + std::to_string(block.Line) +
              ", and the converter copies " + lines + ", the rest of its point lines," + copied);
    } else if (stray_.AfterBlock) {
      Add(block.Line, Kind::CountTooSmall,
          "the count " + ValueText(block.Count) + " is smaller than the polygon's " +
              Counted(static_cast<long>(block.Taken) + stray_.Count, "point line") +
              ": the converter ends the polygon at line " + std::to_string(block.LastLine) +
              " and copies " + lines + copied);
    } else {
      Add(stray_.First, Kind::StrayPoint,
          (stray_.Count == 1 ? std::string("a point line") : Counted(stray_.Count, "point line")) +
              " outside any polygon: the converter copies " + lines + copied);
    }
    stray_ = StrayRun{};
  }

  void TakePoint2(std::string_view code, long q, long m) {
    std::array<std::string_view, 2> texts;
    try {
      texts = PointLineTexts(code, q);
    } catch (const Failure& failure) {
      Add(m, Kind::EndsRun,
          "the point line cannot be taken apart (it needs a comma behind \"lwmpoint\", not right "
          "behind it), and " +
              EndsTheRun(failure.Number));
      return;
    }
    std::optional<float> x = ReadNumber("x field", texts[0], m);
    // The converter ends the run at an x field out of range, so the y field behind it is not
    // judged then.
    std::optional<float> y = x ? ReadNumber("y field", texts[1], m) : std::nullopt;
    CheckSkipped(code, texts[0], Mid(code, q, 8), "x field", m);
    if (x && y) PlaceInCell(*x, *y, m);
  }

  void TakePoint3(std::string_view code, long q, long m) {
    std::array<std::string_view, 3> texts{};
    Point point;
    try {
      point = ReadPoint3Line(code, q, &texts);
    } catch (const Failure& failure) {
      if (failure.Number == kInvalidArgument) {
        Add(m, Kind::EndsRun,
            "the point line cannot be taken apart (it needs two commas behind \"lwmpoint\", the "
            "first not right behind it), and " +
                EndsTheRun(failure.Number));
      } else {
        // The texts are taken one by one: the last one taken failed.
        const char* names[] = {"x field", "y field", "height field"};
        std::size_t last = texts[2].data() ? 2 : texts[1].data() ? 1 : 0;
        Add(m, Kind::EndsRun,
            "the " + std::string(names[last]) + " " +
                Quoted(Trimmed(WithoutEndComma(texts[last]))) + " is out of range, and " +
                EndsTheRun(failure.Number));
      }
      return;
    }
    ReadNumber("x field", texts[0], m);
    ReadNumber("y field", WithoutEndComma(texts[1]), m);
    ReadNumber("height field", texts[2], m);
    CheckSkipped(code, texts[0], Mid(code, q, 8), "x field", m);
    if (report_.Form == FileForm::Temporary) {
      if (point.height == kVoid) {
        void_line_ = m;
      } else if (scaling_) {
        float scaled = ScaleHeight(scaling_->Range, scaling_->Factor, point.height);
        scaled_lowest_ = std::min(scaled_lowest_, scaled);
        scaled_highest_ = std::max(scaled_highest_, scaled);
        scaled_any_ = true;
      }
    }
    PlaceInCell(point.x, point.y, m);
  }

  // Where the point lies in the cell, and where a source's point gets its height.
  void PlaceInCell(float x, float y, long m) {
    std::string point = "the point " + ValueText(x) + ", " + ValueText(y);
    bool outside_area = x < 0 || x > 256 || y < 0 || y > 256;
    float Xpos = 0, Ypos = 0;
    try {
      PlacePoint(x, y, Xarea_, Yarea_, Xpos, Ypos);
    } catch (const Failure&) {
      return;  // only for numbers far beyond any cell, already told
    }
    if (WithHeights() && !cell_failed_) {
      std::optional<SamplePlace> place =
          LocateSample(corner_.Xoffs, corner_.Yoffs, Xpos, Ypos, open_);
      if (!place) {
        Add(m, Kind::EndsRun,
            point + " of area " + AreaText() +
                " lies outside the cell, in no tile the converter opens, and " +
                EndsTheRun(kInvalidArgument));
        return;
      }
      if (outside_area)
        Add(m, Kind::OutsideCell,
            point +
                " lies outside its area (0 to 256 each way), outside the cell: the "
                "converter samples the height there, in the tile " +
                tile_names_[static_cast<std::size_t>(place->Tile)]);
      const std::string& mask = masks_.Masks[static_cast<std::size_t>(place->Tile)];
      if (!mask.empty()) {
        const std::string& tile = tile_names_[static_cast<std::size_t>(place->Tile)];
        switch (companion::MarkOfSample(mask, place->FilePos)) {
          case companion::kFilled:
            Add(m, Kind::Invented,
                point + " takes its height from a void of " + tile +
                    " that orolift-tiles filled from the heights around it");
            break;
          case companion::kSetOutside:
            Add(m, Kind::Invented,
                point + " takes its height from a place of " + tile +
                    " outside every input, which orolift-tiles set to its --outside height");
            break;
          case companion::kMeasured:
            break;
        }
      }
      return;
    }
    if (outside_area)
      Add(m, Kind::OutsideCell,
          point + " lies outside its area (0 to 256 each way), outside the cell" +
              (lwm3_ ? std::string(": its height is from there")
                     : std::string(": the converter gives it the height 0")));
  }

  // A void taken as a height makes it the lowest of the file's range, which squeezes every other
  // height of the output near 255. The message of every void needs the height range of the
  // whole file and the heights of all its points scaled by it: two quiet checks of the whole
  // file give them when the first void is met, so that nothing of the file is held meanwhile.
  const std::string& VoidMessage() {
    if (!void_message_.empty()) return void_message_;
    FindingOrder none([](const Finding&) {});
    FileReport unused;
    FileChecker range = Quiet(path_, options_, none, unused);
    range.Check();
    Scaling scaling{range.range_, 0};
    scaling.Factor = ScaleFactorFor(scaling.Range);
    FileChecker heights = Quiet(path_, options_, none, unused, &scaling);
    heights.Check();
    // A quiet reading that failed leaves the range unknown: the check is not whole.
    if (!unused.ReadFailure.empty() && report_.ReadFailure.empty())
      report_.ReadFailure = unused.ReadFailure;
    std::string squeezed;
    if (heights.scaled_any_)
      squeezed =
          ", and the output gets the other heights as " +
          (heights.scaled_lowest_ == heights.scaled_highest_
               ? ValueText(heights.scaled_lowest_)
               : ValueText(heights.scaled_lowest_) + " to " + ValueText(heights.scaled_highest_)) +
          " of 0..255";
    void_message_ =
        "the height -32768 is a void of the elevation data, which the converter takes as a "
        "height: the file's height range runs from -32768 to " +
        ValueText(range.range_.Highest) + squeezed;
    return void_message_;
  }

  const std::string& path_;
  const CheckOptions& options_;
  FindingOrder& order_;
  FileReport& report_;
  bool quiet_ = false;
  std::unique_ptr<LineSource> source_;
  bool stopped_ = false;
  bool lwm3_ = false;
  FormWords words_;

  // The cell, as the cell locator finds it, and the tiles the converter opens for it.
  LocatedCell cell_;
  CellCorner corner_;
  bool cell_failed_ = false;
  companion::CellMasks masks_;  // of the tile folder's tiles of the cell, with --tiles
  int form_failure_ = 0;        // the failure of the reading that decides the form
  int read_failure_ = 0;        // the failure of the cell locator's reading of the file
  std::array<bool, 4> open_{};
  std::array<std::string, 4> tile_names_;

  // The area of the points that follow, 0/0 until an area line has been read.
  float Xarea_ = 0, Yarea_ = 0;
  bool just_after_block_ = false;
  Block last_block_;
  StrayRun stray_;

  // The range scan of an LWM3 file, the void of the point line being read, and what a void
  // tells; in a quiet check with `scaling_`, the heights of the points scaled.
  ::Heights range_;
  long void_line_ = 0;
  std::string void_message_;
  bool told_output_void_ = false;
  const Scaling* scaling_ = nullptr;
  float scaled_lowest_ = 255, scaled_highest_ = 0;
  bool scaled_any_ = false;
};

}  // namespace

FileReport CheckFile(const std::string& path, const CheckOptions& options,
                     const FindingOrder::Sink& write) {
  FileReport report;
  FindingOrder order(write);
  FileChecker(path, options, order, report).Check();
  order.Finish();
  return report;
}

}  // namespace check
