#pragma once

#include <cstdint>

#include "tools/block_builder.h"

namespace fixture {

// The small, realistic database that make_sample_db writes for trying out
// the editor: five satellites, 24 transponders, 30 TV and 14 radio programs,
// five providers and three favourite lists.
BlockBuilder sample_database(uint32_t version);

}  // namespace fixture
