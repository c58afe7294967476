#pragma once

namespace companion {

/// The processors this program may run on (those of its affinity where the system tells them),
/// at least 1: how many pieces of work a companion does at once unless told otherwise.
int ProcessorCount();

}  // namespace companion
