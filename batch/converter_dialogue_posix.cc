/*
 * Accepts each file name as it is, whatever its bytes.
 */
#include "batch/converter_dialogue.h"

namespace batch {

bool AnswerNamesItself(std::string_view) {
  return true;
}

}  // namespace batch
