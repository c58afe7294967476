/*
 * Drops ended children and counts running ones under one mutex, since several threads run
 * children.
 */
#include "batch/children.h"

namespace batch {

void Children::Forget(std::intptr_t process) {
  std::lock_guard<std::mutex> lock(mutex_);
  running_.erase(process);
  apart_.erase(process);
}

std::size_t Children::Running() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return running_.size();
}

}  // namespace batch
