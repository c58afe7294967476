#pragma once

// A document as the tests of the batch's reading of the checker give it.
#include <string>

namespace batch {

// A document as the checker writes it: its files, its findings, its summary last. `file` is the
// name in the document, `message` a finding's message, each as written there (escaped).
inline std::string Document(const std::string& file, const std::string& message, long file_findings,
                            long summary_findings, const std::string& line_end = "\n") {
  std::string json =
      "{" + line_end + "  \"files\": [" + line_end + "    {" + line_end + "      \"file\": \"" +
      file + "\"," + line_end + "      \"findings\": " + std::to_string(file_findings) + "," +
      line_end + "      \"converts\": true" + line_end + "    }" + line_end + "  ]," + line_end +
      "  \"findings\": [" + line_end + "    {" + line_end + "      \"message\": \"" + message +
      "\"" + line_end + "    }" + line_end + "  ]," + line_end + "  \"summary\": {" + line_end +
      "    \"files\": 1," + line_end + "    \"findings\": " + std::to_string(summary_findings) +
      "," + line_end + "    \"unconvertible\": 0" + line_end + "  }" + line_end + "}" + line_end;
  return json;
}

}  // namespace batch
