// The model tag derived from the device identity.
#include "document/identity.h"

namespace kpx {

ModelTag buildModelTag(std::string_view identity) {
  ModelTag tag{};
  for (std::size_t i = 0; i < kModelTagSize && kModelTagFirst + i < identity.size(); ++i)
    tag[i] = static_cast<std::uint8_t>(identity[kModelTagFirst + i]);
  return tag;
}

}  // namespace kpx
