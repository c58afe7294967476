/*
 * Turns the reports of a check into an exit status, a console text and a JSON document. StatusOf,
 * ConsoleText and JsonText each walk the same reports and take their sums from TotalsOf, so the
 * status and both summaries agree on the counts. Nothing is kept between calls, and the order of
 * the reports is the order of the output.
 */
#include "check/report.h"

#include <utility>

#include "check/field_text.h"
#include "check/json_writer.h"

namespace check {

namespace {

// Sums over the reports, except that Files and Unconvertible count reports.
struct Totals {
  long Files = 0, Lines = 0, Polygons = 0, Points = 0, Findings = 0, Unconvertible = 0;
};

Totals TotalsOf(const std::vector<FileReport>& reports) {
  Totals totals;
  for (const FileReport& report : reports) {
    ++totals.Files;
    totals.Lines += report.Lines;
    totals.Polygons += report.Polygons;
    totals.Points += report.Points;
    totals.Findings += static_cast<long>(report.Findings.size());
    // Adds at most one for a file: a single unconvertible file with three findings gives Findings
    // 3 and Unconvertible 1.
    if (report.Unconvertible) ++totals.Unconvertible;
  }
  return totals;
}

// The members that a file and the summary share.
void Sizes(JsonWriter& json, long lines, long polygons, long points, long findings) {
  // The first element names std::pair so that the list's type can be deduced; the bare braces
  // after it are then read as the same pair.
  for (auto [name, count] : {std::pair{"lines", lines},
                             {"polygons", polygons},
                             {"points", points},
                             {"findings", findings}}) {
    json.Key(name);
    json.Number(count);
  }
}

}  // namespace

int StatusOf(const std::vector<FileReport>& reports) {
  Totals totals = TotalsOf(reports);
  // Tested before the findings, since it outranks them: one unconvertible file gives 3 however
  // many findings the others have, even none.
  if (totals.Unconvertible > 0) return kUnconvertible;
  return totals.Findings > 0 ? kFindings : kClean;
}

std::string ConsoleText(const std::vector<FileReport>& reports) {
  std::string text;
  for (const FileReport& report : reports)
    for (const Finding& finding : report.Findings) {
      text += report.File;
      if (finding.Line > 0) text += ":" + std::to_string(finding.Line);
      text += ": " + finding.Message + "\n";
    }
  Totals totals = TotalsOf(reports);
  text += Counted(totals.Files, "file") + ", " + Counted(totals.Lines, "line") + ", " +
          Counted(totals.Polygons, "polygon") + ", " + Counted(totals.Points, "point") + ": " +
          (totals.Findings == 0 ? "no findings" : Counted(totals.Findings, "finding"));
  // Goes on the summary line, before its line break, so the summary stays one line.
  if (totals.Unconvertible > 0)
    text += "; the converter could not convert " + Counted(totals.Unconvertible, "file");
  return text + "\n";
}

std::string JsonText(const std::vector<FileReport>& reports) {
  JsonWriter json;
  json.BeginObject();
  json.Key("files");
  json.BeginArray();
  for (const FileReport& report : reports) {
    json.BeginObject();
    json.Key("file");
    json.String(report.File);
    json.Key("form");
    json.String(FormName(report.Form));
    Sizes(json, report.Lines, report.Polygons, report.Points,
          static_cast<long>(report.Findings.size()));
    json.Key("converts");
    // The sense is turned round here: the report holds the failure, the document the success.
    json.Bool(!report.Unconvertible);
    json.EndObject();
  }
  json.EndArray();
  json.Key("findings");
  json.BeginArray();
  // The findings form one flat list beside the files, so each repeats the name of its file.
  for (const FileReport& report : reports)
    for (const Finding& finding : report.Findings) {
      json.BeginObject();
      json.Key("file");
      json.String(report.File);
      json.Key("line");
      // Written even when it is 0, unlike in ConsoleText.
      json.Number(finding.Line);
      json.Key("kind");
      json.String(KindName(finding.What));
      json.Key("message");
      json.String(finding.Message);
      json.EndObject();
    }
  json.EndArray();
  Totals totals = TotalsOf(reports);
  json.Key("summary");
  json.BeginObject();
  json.Key("files");
  json.Number(totals.Files);
  Sizes(json, totals.Lines, totals.Polygons, totals.Points, totals.Findings);
  json.Key("unconvertible");
  json.Number(totals.Unconvertible);
  json.Key("status");
  json.Number(StatusOf(reports));
  json.EndObject();
  json.EndObject();
  return json.Text();
}

}  // namespace check
