/*
 * Accepts a file name only if every byte is below 0x80.
 */
#include "batch/converter_dialogue.h"

namespace batch {

bool AnswerNamesItself(std::string_view file_name) {
  for (char c : file_name)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace batch
