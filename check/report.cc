/*
 * Writes the findings and the closing summary in one of two forms, chosen once in the constructor:
 * json_ is set for the JSON document and null for plain lines, and the other methods branch on it.
 * The calls must come in order: Write for a file's findings, Add for its counts, and Finish once
 * at the end. Add builds up the totals from which both the summary and the exit status are made.
 */
#include "check/report.h"

#include <utility>

#include "check/field_text.h"

namespace check {

namespace {

// The members that a file and the summary share.
void Sizes(JsonWriter& json, long lines, long polygons, long points, long findings) {
  // Only the first entry spells out std::pair; the others take their type from it.
  for (auto [name, count] : {std::pair{"lines", lines},
                             {"polygons", polygons},
                             {"points", points},
                             {"findings", findings}}) {
    json.Key(name);
    json.Number(count);
  }
}

}  // namespace

Report::Report(std::ostream& out, bool json) : out_(out) {
  if (!json) return;
  // The findings come first, as they are found: each file's counts are known only after its
  // findings, and the summary stays the last member, which a reader may look for alone.
  json_ = std::make_unique<JsonWriter>(out);
  json_->BeginObject();
  json_->Key("findings");
  json_->BeginArray();
}

void Report::Write(const std::string& file, const Finding& finding) {
  // The object becomes the next element of the findings array, which stays open from the
  // constructor until Finish.
  if (json_) {
    json_->BeginObject();
    json_->Key("file");
    json_->String(file);
    json_->Key("line");
    json_->Number(finding.Line);
    json_->Key("kind");
    json_->String(KindName(finding.What));
    json_->Key("message");
    json_->String(finding.Message);
    json_->EndObject();
    return;
  }
  line_ = file;
  if (finding.Line > 0) line_ += ":" + std::to_string(finding.Line);
  line_ += ": ";
  line_ += finding.Message;
  line_ += '\n';
  out_ << line_;
}

void Report::Add(const FileReport& file) {
  ++totals_.Files;
  totals_.Lines += file.Lines;
  totals_.Polygons += file.Polygons;
  totals_.Points += file.Points;
  totals_.Findings += file.Findings;
  if (file.Unconvertible) ++totals_.Unconvertible;
  // Kept for JSON alone, whose files array can start only after the last finding; the report in
  // lines needs just the totals.
  if (json_) files_.push_back(file);
}

int Report::Status() const {
  // A file that cannot be converted outweighs findings: with 5 findings and 1 such file the status
  // is kUnconvertible, not kFindings.
  if (totals_.Unconvertible > 0) return kUnconvertible;
  return totals_.Findings > 0 ? kFindings : kNoFindings;
}

int Report::Finish() {
  if (!json_) {
    std::string text =
        Counted(totals_.Files, "file") + ", " + Counted(totals_.Lines, "line") + ", " +
        Counted(totals_.Polygons, "polygon") + ", " + Counted(totals_.Points, "point") + ": " +
        (totals_.Findings == 0 ? "no findings" : Counted(totals_.Findings, "finding"));
    if (totals_.Unconvertible > 0)
      text += "; the converter could not convert " + Counted(totals_.Unconvertible, "file");
    out_ << text << '\n';
    return Status();
  }
  JsonWriter& json = *json_;
  // Ends the findings array the constructor opened, so no Write may follow.
  json.EndArray();
  json.Key("files");
  json.BeginArray();
  for (const FileReport& file : files_) {
    json.BeginObject();
    json.Key("file");
    json.String(file.File);
    json.Key("form");
    json.String(FormName(file.Form));
    Sizes(json, file.Lines, file.Polygons, file.Points, file.Findings);
    json.Key("converts");
    json.Bool(!file.Unconvertible);
    json.EndObject();
  }
  json.EndArray();
  json.Key("summary");
  json.BeginObject();
  json.Key("files");
  json.Number(totals_.Files);
  Sizes(json, totals_.Lines, totals_.Polygons, totals_.Points, totals_.Findings);
  json.Key("unconvertible");
  json.Number(totals_.Unconvertible);
  json.Key("status");
  json.Number(Status());
  json.EndObject();
  // Closes the outermost object, begun in the constructor, which completes the document.
  json.EndObject();
  return Status();
}

}  // namespace check
