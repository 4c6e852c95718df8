// Colour arithmetic shared by the palette builder and the colour mapper: channel access on
// 32-bit blue-green-red-spare pixels, the weighted distance and rounded weighted means.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace halden {

constexpr uint32_t ColourMask = 0x00FFFFFF;  // blue, green, red; the spare byte cleared

constexpr int blueOf(uint32_t c) { return static_cast<int>(c & 0xFF); }
constexpr int greenOf(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int redOf(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }

constexpr uint32_t makeColour(int64_t blue, int64_t green, int64_t red) {
  return static_cast<uint32_t>(blue) | (static_cast<uint32_t>(green) << 8) |
         (static_cast<uint32_t>(red) << 16);
}

// Weighted colour distance: 2 x |blue diff| + 4 x |green diff| + 3 x |red diff|.
inline int paletteDistance(uint32_t a, uint32_t b) {
  return 2 * std::abs(blueOf(a) - blueOf(b)) + 4 * std::abs(greenOf(a) - greenOf(b)) +
         3 * std::abs(redOf(a) - redOf(b));
}

// Quotient rounded half down: plus one only when twice the remainder exceeds the divisor.
template <typename Int>
constexpr Int roundedQuotient(Int sum, Int divisor) {
  const Int quotient = sum / divisor;
  return quotient + (2 * (sum % divisor) > divisor ? 1 : 0);
}

// Per channel (c1 x w1 + c2 x w2) / (w1 + w2), rounded as above; the weights are positive.
// Int must hold 255 x (w1 + w2): 32 bits within a block, 64 bits for clusters.
template <typename Int>
uint32_t weightedMerge(uint32_t c1, Int w1, uint32_t c2, Int w2) {
  const Int total = w1 + w2;
  const auto channel = [&](int shift) {
    const auto a = static_cast<Int>((c1 >> shift) & 0xFF);
    const auto b = static_cast<Int>((c2 >> shift) & 0xFF);
    return static_cast<uint32_t>(roundedQuotient<Int>(a * w1 + b * w2, total)) << shift;
  };
  return channel(0) | channel(8) | channel(16);
}

}  // namespace halden
