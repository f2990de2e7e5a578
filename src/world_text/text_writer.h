// Writing a world as text: every stored byte of the world file in the
// documented text form (docs/world-text.md), which the reader turns back into
// the same bytes.
#pragma once

#include <string>

#include "world/world_files.h"

namespace yeb {

std::string decompile_world(const StoredWorld& world);

}  // namespace yeb
