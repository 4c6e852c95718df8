// One colour channel of a bit-field pixel (16 or 32 bits): where the mask puts it and how its
// value stretches to 0..255, shared by the BMP reader and the metafile bitmap decoder.
#pragma once

#include <bit>
#include <cstdint>

struct BitField {
  uint32_t mask = 0;
  int shift = 0;
  uint64_t max = 0;  // the channel's largest value; 0 for an empty mask
  explicit BitField(uint32_t m) : mask(m), shift(m ? std::countr_zero(m) : 0), max(m >> shift) {}
  // The channel of `pixel` scaled to 0..255, rounded; 0 when the mask is empty.
  uint32_t value(uint32_t pixel) const {
    if (max == 0) return 0;
    const uint64_t v = (pixel & mask) >> shift;
    return static_cast<uint32_t>((v * 255 + max / 2) / max);
  }
};
