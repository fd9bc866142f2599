// BITMAP resources decoded once: each dialog loads its own copy of the same skin, and decoding
// costs far more than copying.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "internal/gdi/image_decode.h"

namespace resources {

// The decoded image of a BITMAP resource's file, or null when it is no image. `bytes` are a
// compiled resource's, which stay in place and unchanged for the process, so their address
// names them.
std::shared_ptr<const kv::images::Image> DecodedBitmap(std::span<const uint8_t> bytes);

}  // namespace resources
