/*
 * Feeds a file line by line from a private channel table, keeping a copy of the last line so that
 * a caller who has read one too far can have it again.
 */
#include "check/line_source.h"

#include "companion/host_names.h"

namespace check {

LineSource::LineSource(std::string_view name) : channels_(std::make_unique<Channels>()) {
  // A name that HostName gives no value for is opened as it stands.
  OpenChannel(*channels_, kReadChannel, companion::HostName(name).value_or(std::string(name)),
              ChannelMode::TextReading);
}

LineSource::~LineSource() {
  CloseAllQuietly(*channels_);
}

bool LineSource::Next(std::string& line, bool& fresh) {
  if (given_back_) {
    given_back_ = false;
    // The channel isn't touched here, so Number still tells this line's number.
    line = last_;
    fresh = false;
    return true;
  }
  if (AtEnd(*channels_, kReadChannel)) return false;
  ReadLine(*channels_, kReadChannel, line);
  last_ = line;
  fresh = true;
  return true;
}

long LineSource::Number() const {
  return channels_->List[kReadChannel].LineNumber;
}

}  // namespace check
