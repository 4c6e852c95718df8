// Creating working and indexed images, setting the indexed colour table, and the header query.
#include "imageio/dib/dib_toolkit.h"

#include <algorithm>
#include <cstring>

namespace {

BitmapInfoHeader ImageHeader(int32_t width, int32_t height, int32_t resolution,
                             uint16_t bitCount) {
  BitmapInfoHeader header;
  header.width = width;
  header.height = height;
  header.planes = 1;
  header.bitCount = bitCount;
  header.compression = BiRgb;
  header.sizeImage = 0;
  header.xPelsPerMeter = resolution;
  header.yPelsPerMeter = resolution;
  return header;
}

}  // namespace

// `*pixels` is cleared first, so callers see null on every failure. Positive heights give a
// bottom-up 32-bit image.
HBITMAP CreateWorkingBitmap(int32_t width, int32_t height, int32_t resolution,
                            uint32_t** pixels) {
  if (pixels) *pixels = nullptr;
  if (width <= 0 || height <= 0) return nullptr;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDibSection(ImageHeader(width, height, resolution, 32), nullptr, &bits);
  if (bitmap && pixels) *pixels = static_cast<uint32_t*>(bits);
  return bitmap;
}

HBITMAP CreateIndexedBitmap(int32_t width, int32_t height, int32_t resolution,
                            const RgbQuad* colours, int32_t colourCount, uint8_t** pixels,
                            IndexedInfo* info) {
  if (pixels) *pixels = nullptr;
  // More than 256 colours cannot fit an 8-bit table and is refused.
  if (width <= 0 || height <= 0 || colourCount > 256) return nullptr;
  // A negative count means "no palette": the table starts empty.
  const int32_t count = std::max(colourCount, 0);

  IndexedInfo block{};
  block.header = ImageHeader(width, height, resolution, 8);
  block.header.clrUsed = static_cast<uint32_t>(count);
  block.header.clrImportant = static_cast<uint32_t>(count);
  // Without colours, the value-initialised table stays all zero.
  if (colours && count > 0) std::memcpy(block.colours, colours, sizeof(RgbQuad) * static_cast<size_t>(count));

  void* bits = nullptr;
  HBITMAP bitmap = CreateDibSection(block.header, block.colours, &bits);
  if (!bitmap) return nullptr;
  if (pixels) *pixels = static_cast<uint8_t*>(bits);
  // The caller gets a copy of the header and table used to create the bitmap.
  if (info) *info = block;
  return bitmap;
}

bool SetIndexedColours(HBITMAP indexed, const RgbQuad* colours, int32_t count) {
  // Non-positive counts fail without a call; success means at least one entry was set.
  if (count <= 0) return false;
  return SetDibColourTable(indexed, 0, count, colours) > 0;
}

bool QueryBitmapHeader(HBITMAP bitmap, BitmapInfoHeader& header, uint32_t& firstColourWord) {
  return QueryDibInfo(bitmap, header, firstColourWord);
}
