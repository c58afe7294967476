/*
 * Builds a CLI11 command line with the shared --help and --version, and turns what parsing throws
 * into an exit status. A program takes its app from NewCommandLine, declares its own options on
 * it, then calls ReadCommandLine and goes on only when that returns nothing. The overload for argc
 * and argv passes its arguments to the one for a list, so both report alike.
 */
#include "companion/command_line.h"

#include <cctype>
#include <charconv>

#include "companion/arguments.h"
#include "companion/exit_status.h"
#include "orolift_version.h"

namespace companion {

std::unique_ptr<CLI::App> NewCommandLine(const std::string& name, const std::string& description,
                                         const std::string& footer,
                                         const std::string& version_detail) {
  auto app = std::make_unique<CLI::App>(description, name);
  std::string version = name + " " + kOroliftVersion;
  if (!version_detail.empty()) version += " " + version_detail;
  app->set_version_flag("--version", version, "Print the version and exit");
  app->footer(footer);
  // Options are "--name" on every system: on Windows "/" starts names (GDAL's /vsizip/ too).
  app->allow_windows_style_options(false);
  app->get_formatter()->column_width(30);
  return app;
}

std::optional<int> JobCount(std::string_view text) {
  int jobs = 0;
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, jobs);
  // from_chars stops at the first character that is no digit, so at differs from end for "8x"; a
  // number too large for int comes back as an error, and "0" and "1025" fail the range.
  if (text.empty() || error != std::errc() || at != end || jobs < 1 || jobs > kMostJobs)
    return std::nullopt;
  return jobs;
}

std::string UsageLine(const CLI::App& app) {
  std::string help = app.help();
  std::size_t start = help.find("Usage: ");
  if (start == std::string::npos) return "Usage: " + app.get_name() + " [OPTIONS]";
  std::size_t end = help.find('\n', start);
  // When no newline follows, end is npos and the length exceeds what is left, so substr takes the
  // rest of the help.
  std::string line = help.substr(start, end - start);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::optional<int> ReadCommandLine(CLI::App& app, const std::vector<std::string>& args,
                                   std::ostream& out, std::ostream& err) {
#ifdef _WIN32
  // "/?" asks a Windows program for its help, as "--help" does.
  for (const std::string& arg : args) {
    if (arg == "/?") {
      out << app.help();
      return kSucceeded;
    }
  }
#endif
  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  // CLI11 derives its calls for help and version from ParseError, so they must be caught before
  // it; otherwise --help would end as wrong usage.
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return kSucceeded;
  } catch (const CLI::CallForAllHelp&) {
    out << app.help();
    return kSucceeded;
  } catch (const CLI::CallForVersion& version) {
    out << version.what() << "\n";
    return kSucceeded;
  } catch (const CLI::ParseError& error) {
    std::string what = error.what();
    // "The following argument was not expected" reads on after the program's name in lower
    // case; a name in capitals ("SOURCE is required") keeps them.
    if (what.size() > 1 && !std::isupper(static_cast<unsigned char>(what[1])))
      what[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(what[0])));
    err << app.get_name() << ": " << what << "\n"
        << UsageLine(app) << "\n"
        << "Try '" << app.get_name() << " --help'.\n";
    return kWrongUsage;
  }
  return std::nullopt;
}

std::optional<int> ReadCommandLine(CLI::App& app, int argc, char** argv, std::ostream& out,
                                   std::ostream& err) {
  return ReadCommandLine(app, ProgramArguments(argc, argv), out, err);
}

}  // namespace companion
