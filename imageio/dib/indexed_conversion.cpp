// Conversions between the working image and the indexed image: reduction builds the palette as
// it meets new colours, expansion looks every index up in the palette.
#include "imageio/dib/dib_toolkit.h"

#include <bit>

#include "imageio/dib/working_view.h"

namespace {

bool SameColour(uint32_t pixel, const RgbQuad& entry) {
  const auto colour = std::bit_cast<RgbQuad>(pixel);
  return colour.blue == entry.blue && colour.green == entry.green && colour.red == entry.red;
}

int32_t FindColour(uint32_t pixel, const RgbQuad* palette, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (SameColour(pixel, palette[i])) return i;
  return -1;
}

}  // namespace

HBITMAP ReduceToIndexed(HBITMAP working, RgbQuad* palette, int32_t& colourCount,
                        int32_t resolution, uint8_t** pixels, IndexedInfo* info) {
  if (pixels) *pixels = nullptr;
  WorkingView source;
  if (!palette || !ViewWorking(working, source)) return nullptr;
  uint8_t* target = nullptr;
  HBITMAP indexed = CreateIndexedBitmap(source.width, source.height, resolution, palette,
                                        colourCount, &target, info);
  if (!indexed) return nullptr;

  // A count of 0 or -1 means no palette yet: colours are appended from entry 0.
  int32_t count = colourCount < 0 ? 0 : colourCount;
  const int64_t stride = DibStride(source.width, 8);
  int32_t lastMatch = -1;
  // Column by column from the bottom-left, so the palette grows in that order.
  for (int32_t x = 0; x < source.width; ++x) {
    for (int32_t y = 0; y < source.height; ++y) {
      const uint32_t pixel = source.pixels[int64_t{y} * source.width + x];
      uint8_t& out = target[y * stride + x];
      if (lastMatch >= 0 && SameColour(pixel, palette[lastMatch])) {
        out = static_cast<uint8_t>(lastMatch);
        continue;
      }
      const int32_t hit = FindColour(pixel, palette, count);
      if (hit >= 0) {
        out = static_cast<uint8_t>(hit);
        lastMatch = hit;
      } else if (count == 256) {
        // A full palette: the colour takes the previous match (255 before any match).
        out = static_cast<uint8_t>(lastMatch);
      } else {
        palette[count] = std::bit_cast<RgbQuad>(pixel);
        out = static_cast<uint8_t>(count);
        ++count;
      }
    }
  }
  colourCount = count;
  if (pixels) *pixels = target;
  return indexed;
}

HBITMAP ExpandToWorking(HBITMAP indexed, const RgbQuad* palette, uint32_t** pixels,
                        int32_t* width, int32_t* height) {
  if (pixels) *pixels = nullptr;
  BitmapObject source;
  if (!palette || !GetBitmapObject(indexed, source)) return nullptr;
  if (source.bitsPixel != 8 || !source.bits || source.width <= 0 || source.height <= 0)
    return nullptr;
  uint32_t* target = nullptr;
  HBITMAP working = CreateWorkingBitmap(source.width, source.height, 0, &target);
  if (!working) return nullptr;

  const auto* indices = static_cast<const uint8_t*>(source.bits);
  for (int32_t y = 0; y < source.height; ++y) {
    const uint8_t* row = indices + int64_t{y} * source.widthBytes;
    uint32_t* out = target + int64_t{y} * source.width;
    for (int32_t x = 0; x < source.width; ++x) out[x] = std::bit_cast<uint32_t>(palette[row[x]]);
  }
  if (pixels) *pixels = target;
  if (width) *width = source.width;
  if (height) *height = source.height;
  return working;
}
