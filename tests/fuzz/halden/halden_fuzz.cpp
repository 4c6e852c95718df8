// Runs the shaping filter, palette building and colour mapping on images and parameters taken
// from the input, and checks that the mapped image holds only palette colours.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "halden/halden.h"

namespace {

// Header: width, height (1 byte each), sensitivity, merge distance (2 bytes each, signed),
// then pixel bytes, repeated as needed to fill the image.
constexpr size_t HeaderBytes = 6;

int16_t signed16(const uint8_t* bytes) {
  int16_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size <= HeaderBytes) return 0;
  const int32_t width = data[0] % 48 + 1, height = data[1] % 48 + 1;
  const int32_t sensitivity = signed16(data + 2), mergeDistance = signed16(data + 4);
  const uint8_t* body = data + HeaderBytes;
  const size_t bodySize = size - HeaderBytes;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < pixels.size(); ++i) {
    uint8_t bytes[4];
    for (size_t k = 0; k < 4; ++k) bytes[k] = body[(4 * i + k) % bodySize];
    std::memcpy(&pixels[i], bytes, 4);
  }

  fxrt(pixels.data(), width, height, 0, sensitivity, 0);
  uint32_t palette[256];
  const uint8_t count = pk(palette, mergeDistance, pixels.data(), width, height, 0);
  if (count == 0) return 0;
  if (!cr(pixels.data(), width * height, palette, count)) std::abort();
  for (uint32_t pixel : pixels) {
    bool found = false;
    for (uint8_t i = 0; i < count && !found; ++i) found = palette[i] == pixel;
    if (!found) std::abort();
  }
  return 0;
}
