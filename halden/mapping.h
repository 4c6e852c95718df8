// Colour mapping: every pixel replaced by a near palette colour found through a 16 x 16 x 16
// cell table of the colour cube.
#pragma once

#include <cstdint>

namespace halden {

// Largest palette the mapper accepts.
constexpr int32_t MaxMappedColours = 256;

// Maps `count` pixels onto palette entries 0 .. entries - 1 (1 to 256), each pixel taking the
// whole 32-bit entry. Throws std::bad_alloc, pixels unchanged, when the tables do not fit.
void mapColours(uint32_t* pixels, int64_t count, const uint32_t* palette, int32_t entries,
                int workers);

}  // namespace halden
