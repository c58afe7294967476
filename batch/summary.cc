#include "batch/summary.h"

#include <algorithm>
#include <cstdio>

#include "batch/invented_heights.h"

namespace batch {

namespace {

// The width of a text on the screen: the characters of its UTF-8 (the German letters of the
// converter's messages are two bytes each).
std::size_t Width(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string Padded(const std::string& text, std::size_t width) {
  return text + std::string(width > Width(text) ? width - Width(text) : 0, ' ');
}

// A range as the table and the comma-separated values show it: "150..420", "" when unknown.
std::string SpanText(const HeightSpan& span) {
  return span.Known() ? span.Lowest + ".." + span.Highest : "";
}

std::string OrDash(const std::string& text) {
  return text.empty() ? "-" : text;
}

std::string OutputText(const Job& job) {
  std::string text = job.Output;
  if (!job.Temp.empty()) text += " + " + job.Temp;
  if (!job.Wanted.empty()) text += " (" + job.Wanted + " is taken)";
  return text;
}

// The findings of the source's check: "" when the checker did not run on it, "-" when it ran
// and did not tell them.
std::string FindingsText(const SourceCheck& check) {
  if (!check.Ran) return "";
  return check.Findings ? std::to_string(*check.Findings) : "-";
}

}  // namespace

std::string EndedText(const Job& job) {
  std::string what = job.From.Named;
  if (job.Now == State::Converted) {
    what += ": " + job.Output;
    if (!job.Wanted.empty()) what += " (" + job.Wanted + " is taken)";
    what += ", " + SecondsText(job.Seconds);
  } else {
    what += " " + std::string(StateWord(job.Now));
    if (!job.Message.empty()) what += ": " + job.Message;
  }
  return what;
}

const char* StateWord(State state) {
  switch (state) {
    case State::Waiting:
    case State::NotStarted:
      return "not started";
    case State::Running:
    case State::Interrupted:
      return "interrupted";
    case State::Converted:
      return "converted";
    case State::Failed:
      return "failed";
  }
  return "failed";
}

std::string SecondsText(double seconds) {
  char text[32];
  if (seconds < 1)
    std::snprintf(text, sizeof text, "%.0f ms", seconds * 1000);
  else
    std::snprintf(text, sizeof text, "%.2f s", seconds);
  return text;
}

namespace {

// The columns before those that a failure's words span.
constexpr std::size_t kLeadingColumns = 3;

// The row of `job` in the table: every column, or after the findings why it did not convert.
std::vector<std::string> TableRow(const Job& job) {
  std::vector<std::string> row = {job.From.Named, OrDash(CellText(job.Cell)),
                                  FindingsText(job.Check)};
  if (job.Now != State::Converted) {
    std::string why = StateWord(job.Now);
    if (!job.Message.empty()) why += ": " + job.Message;
    row.push_back(why);  // spans the columns after the findings
    return row;
  }
  row.push_back(job.Facts.Points < 0 ? "-" : std::to_string(job.Facts.Points));
  row.push_back(OrDash(SpanText(job.Facts.Heights)) +
                (job.Facts.InventedKnown ? InventedText(job.Facts.Invented) : ""));
  row.push_back(OrDash(SpanText(job.Facts.Scaled)));
  row.push_back(OutputText(job));
  row.push_back(SecondsText(job.Seconds));
  return row;
}

// The widths of the columns of `rows` under `heading`. A failure's words span the columns after
// the findings and do not widen them.
std::vector<std::size_t> Widths(const std::vector<std::string>& heading,
                                const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> widths;
  for (const std::string& title : heading) widths.push_back(Width(title));
  for (const auto& row : rows) {
    std::size_t columns = row.size() == heading.size() ? row.size() : kLeadingColumns;
    for (std::size_t i = 0; i < columns; ++i) widths[i] = std::max(widths[i], Width(row[i]));
  }
  return widths;
}

// `row` as a line of the table, each column but the last padded to its width.
std::string TableLine(const std::vector<std::string>& row, const std::vector<std::size_t>& widths) {
  std::string text;
  for (std::size_t i = 0; i < row.size(); ++i)
    text += i + 1 == row.size() ? row[i] : Padded(row[i], widths[i]) + "  ";
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text + "\n";
}

}  // namespace

std::string SummaryTable(const std::vector<Job>& jobs) {
  const std::vector<std::string> heading = {"Source",      "Cell",       "Findings", "Points",
                                            "Heights (m)", "0..255 (m)", "Output",   "Time"};
  std::vector<std::vector<std::string>> rows;
  for (const Job& job : jobs) rows.push_back(TableRow(job));
  const std::vector<std::size_t> widths = Widths(heading, rows);
  std::string table = TableLine(heading, widths);
  for (const auto& row : rows) table += TableLine(row, widths);
  return table;
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string SummaryCsv(const std::vector<Job>& jobs) {
  // The findings came last to the summary, then the points on invented samples: each after the
  // columns that were there before them.
  std::string csv =
      "source,result,cell,points,lowest,highest,span,output,temp,seconds,message,findings,"
      "invented,filled,outside\r\n";
  for (const Job& job : jobs) {
    bool converted = job.Now == State::Converted;
    bool invented = job.Facts.InventedKnown;  // also of a source refused for them
    std::string message = job.Message;
    if (converted && !job.Wanted.empty()) message = job.Wanted + " is taken";
    char seconds[32] = "";
    if (job.Seconds > 0) std::snprintf(seconds, sizeof seconds, "%.3f", job.Seconds);
    const std::vector<std::string> fields = {
        job.From.Named,
        StateWord(job.Now),
        CellText(job.Cell),
        converted && job.Facts.Points >= 0 ? std::to_string(job.Facts.Points) : "",
        converted ? job.Facts.Heights.Lowest : "",
        converted ? job.Facts.Heights.Highest : "",
        converted ? SpanText(job.Facts.Scaled) : "",
        converted ? job.Output : "",
        converted ? job.Temp : "",
        seconds,
        message,
        job.Check.Findings ? std::to_string(*job.Check.Findings) : "",
        invented ? std::to_string(job.Facts.Invented.All()) : "",
        invented ? std::to_string(job.Facts.Invented.Filled) : "",
        invented ? std::to_string(job.Facts.Invented.Outside) : "",
    };
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) csv += ',';
      csv += CsvField(fields[i]);
    }
    csv += "\r\n";
  }
  return csv;
}

std::string InventedSources(const std::vector<Job>& jobs) {
  std::size_t sources = 0;
  for (const Job& job : jobs) sources += job.Facts.InventedKnown && job.Facts.Invented.All() > 0;
  if (sources == 0) return "";
  return "; " + std::to_string(sources) + (sources == 1 ? " source has" : " sources have") +
         " points on invented samples";
}

}  // namespace batch
