// BITMAP resources decoded once: each dialog loads its own bitmap of the same skin, and decoding
// costs far more than a bitmap of pixels shared.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "internal/gdi/shared_pixels.h"

namespace resources {

// The decoded pixels of a BITMAP resource's file, or null when it is no image. `bytes` are a
// compiled resource's, which stay in place and unchanged for the process, so their address
// names them.
std::shared_ptr<const gdi_bitmap::SharedPixels> DecodedBitmap(std::span<const uint8_t> bytes);

}  // namespace resources
