/*
 * Builds the removal line without a line end, which each system's Copy adds.
 */
#include "host/interrupts.h"

namespace host {

std::string RemovalLine(const std::string& name, bool removed) {
  return removed ? name + " was incomplete and has been removed"
                 : name + " is incomplete and could not be removed";
}

}  // namespace host
