#include "host/names.h"

#include "host/failure_numbers.h"

namespace host {

int CheckNameCharacters(std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    bool drive_mark =
        c == ':' && i == 1 && LowerAscii(name[0]) >= 'a' && LowerAscii(name[0]) <= 'z';
    if (c < 32 ||
        std::string_view("\"*?<>|").find(static_cast<char>(c)) != std::string_view::npos ||
        (c == ':' && !drive_mark))
      return kBadFileName;
  }
  return 0;
}

}  // namespace host
