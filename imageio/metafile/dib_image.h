// Device-independent bitmaps embedded in metafile records, decoded into plain pixel arrays.
#pragma once

#include <cstdint>
#include <vector>

#include "imageio/metafile/byte_reader.h"

namespace metafile {

// Largest embedded bitmap decoded, in pixels; larger ones are skipped.
constexpr int64_t MaxEmbeddedPixels = int64_t{1} << 24;

// A decoded bitmap: rows top-down, each pixel 0xAARRGGBB, where AA is the fourth byte of a
// 32-bit bitmap without masks (premultiplied alpha when the bitmap is blended) and 0 otherwise.
struct DibImage {
  int32_t width = 0;
  int32_t height = 0;
  bool bottomUp = true;  // how the source stored its rows (source rectangles count from there)
  std::vector<uint32_t> pixels;
};

// Decodes the bitmap whose information block is `info` and whose pixel bits are `bits`
// (both already cut to the sizes the record gives). Uncompressed 1, 4, 8, 16, 24 and 32 bits
// and bit-field masks are read; colour indexes beyond the table read as black. `paletteIndexes`
// says the colour table holds 16-bit palette indexes instead of colours (they read as grey
// levels). False for anything malformed, compressed, or over the size limit.
bool DecodeDib(ByteReader info, ByteReader bits, bool paletteIndexes, DibImage& out);
// The same for a packed bitmap: information block, colour table and bits in one run of bytes.
bool DecodePackedDib(ByteReader packed, bool paletteIndexes, DibImage& out);

}  // namespace metafile
