#include "database/block_layout.h"

namespace db {
namespace {

constexpr block_layout kLayouts[kLayoutCount] = {
    {layout_id::A, 169972, 0x10E4, 8},
    {layout_id::B, 196608, 0x78F0, 28},
    {layout_id::C, 178168, 0x30E8, 8},
    {layout_id::D, 196608, 0x78F0, 28},
};

}  // namespace

const block_layout& layout(layout_id id) { return kLayouts[static_cast<int>(id)]; }

const block_layout* layout_for_version(std::uint32_t version) {
  // Unsigned difference: every version below the first wraps to a large value.
  switch (version - kFirstVersion) {
    case 0:
    case 1:
      return &kLayouts[0];
    case 2:
    case 4:
      return &kLayouts[1];
    case 3:
      return &kLayouts[2];
    case 5:
      return &kLayouts[3];
    default:
      return nullptr;
  }
}

}  // namespace db
