// The 24-bit intermediate for writing 24-bit BMP files: blue, green, red per pixel, rows padded
// with zero bytes to a multiple of 4.
#include "imageio/dib/dib_toolkit.h"

#include <cstring>

#include "imageio/dib/working_view.h"

HBITMAP ConvertTo24(HBITMAP working) {
  WorkingView source;
  if (!ViewWorking(working, source)) return nullptr;
  BitmapInfoHeader header;
  uint32_t firstColour = 0;
  if (!QueryDibInfo(working, header, firstColour)) return nullptr;
  header.bitCount = 24;
  header.compression = BiRgb;
  header.sizeImage = 0;
  header.clrUsed = 0;
  header.clrImportant = 0;

  void* bits = nullptr;
  HBITMAP converted = CreateDibSection(header, nullptr, &bits);
  if (!converted) return nullptr;

  const int64_t rowBytes = int64_t{3} * source.width;
  const int64_t padding = DibStride(source.width, 24) - rowBytes;
  auto* out = static_cast<uint8_t*>(bits);
  for (int32_t y = 0; y < source.height; ++y) {
    const uint32_t* row = source.pixels + int64_t{y} * source.width;
    for (int32_t x = 0; x < source.width; ++x) {
      std::memcpy(out, &row[x], 3);
      out += 3;
    }
    std::memset(out, 0, static_cast<size_t>(padding));
    out += padding;
  }
  return converted;
}
