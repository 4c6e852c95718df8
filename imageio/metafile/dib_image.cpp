// Bounded decoding of embedded bitmaps: header, colour table and rows are all checked against
// the bytes the record provides before anything is allocated.
#include "imageio/metafile/dib_image.h"

#include <algorithm>

#include "imageio/dib/bit_field.h"

namespace metafile {

namespace {

// Compression codes accepted by ReadHeader; any other value makes the bitmap undecodable.
constexpr uint32_t CompressionRgb = 0;
constexpr uint32_t CompressionBitfields = 3;

// Header values gathered by ReadHeader and ReadColourTable and then used by PixelAt for every
// pixel. The default masks place red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, which
// is the 32-bit layout; the 16-bit case and bit-field bitmaps replace them.
struct DibLayout {
  int32_t width = 0;
  int32_t height = 0;  // negative: rows stored top-down
  uint16_t bitCount = 0;
  uint32_t compression = CompressionRgb;
  uint32_t coloursUsed = 0;
  uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
  std::vector<uint32_t> colours;
};

// Reads the 12-byte core header or the 40-byte (and longer) information header.
bool ReadHeader(ByteReader& info, DibLayout& layout) {
  // A size of 12 selects the core header and 40 or more the information header. Sizes in between
  // are rejected.
  const uint32_t headerSize = info.u32();
  if (headerSize == 12) {
    // Core headers store width and height as unsigned 16-bit values, so their height is never
    // negative and their rows are always bottom-up.
    layout.width = info.u16();
    layout.height = info.u16();
    info.u16();
    layout.bitCount = info.u16();
  } else if (headerSize >= 40) {
    layout.width = info.i32();
    layout.height = info.i32();
    info.u16();
    layout.bitCount = info.u16();
    layout.compression = info.u32();
    info.skip(12);  // image size, resolutions
    layout.coloursUsed = info.u32();
    // Seeking to the declared size steps over whatever extra fields a longer header carries, so
    // the reader always ends at the first byte after the header.
    info.seek(headerSize);
  } else {
    return false;
  }
  // INT32_MIN is refused because DecodeRows negates a negative height, and negating INT32_MIN
  // overflows.
  if (!info.ok() || layout.width <= 0 || layout.height == 0 || layout.height == INT32_MIN)
    return false;
  switch (layout.bitCount) {
    case 1: case 4: case 8: case 24: break;
    // Without bit-field compression, 16-bit pixels use five bits per component, red highest.
    case 16: layout.masks[0] = 0x7C00; layout.masks[1] = 0x03E0; layout.masks[2] = 0x001F; break;
    case 32: break;
    default: return false;
  }
  if (layout.compression == CompressionBitfields) {
    if (layout.bitCount != 16 && layout.bitCount != 32) return false;
    // The masks follow a 40-byte header; longer headers carry them inside.
    for (int i = 0; i < 3; ++i) layout.masks[i] = info.u32At(40 + 4 * i);
    if (headerSize == 40) info.skip(12);
    return info.ok();
  }
  // Any other compression, such as run-length encoding, is rejected here.
  return layout.compression == CompressionRgb;
}

bool ReadColourTable(ByteReader& info, bool paletteIndexes, bool coreHeader, DibLayout& layout) {
  // Entries are 2-byte palette indexes, 3-byte core triples or 4-byte quads.
  const size_t entrySize = paletteIndexes ? 2 : (coreHeader ? 3 : 4);
  if (layout.bitCount > 8) {
    // A table beside true-colour pixels is only a display hint; step over what is there.
    return info.skip(std::min<size_t>(size_t{layout.coloursUsed} * entrySize, info.remaining()));
  }
  // With 1, 4 or 8 bits this is 2, 16 or 256 entries.
  const uint32_t maximum = 1u << layout.bitCount;
  uint32_t count = layout.coloursUsed == 0 ? maximum : layout.coloursUsed;
  if (count > maximum) count = maximum;
  // A table cut short by the record keeps the entries that are there.
  if (count * entrySize > info.remaining()) count = static_cast<uint32_t>(info.remaining() / entrySize);
  // The table always holds 2^bitCount entries, so any index a pixel can encode stays in range, and
  // entries the record did not supply stay black.
  layout.colours.resize(maximum, 0);
  for (uint32_t i = 0; i < count; ++i) {
    if (paletteIndexes) {
      const uint32_t grey = info.u16() & 0xFF;
      layout.colours[i] = grey << 16 | grey << 8 | grey;
    } else {
      const uint32_t blue = info.u8(), green = info.u8(), red = info.u8();
      if (!coreHeader) info.u8();
      layout.colours[i] = red << 16 | green << 8 | blue;
    }
  }
  return info.ok();
}

uint32_t PixelAt(const uint8_t* row, int32_t x, const DibLayout& layout) {
  switch (layout.bitCount) {
    // Pixels are packed from the most significant bit down. For example, x = 10 reads byte 1, bit
    // 5.
    case 1: return layout.colours[(row[x / 8] >> (7 - x % 8)) & 1];
    // Even x takes the high nibble and odd x the low one.
    case 4: return layout.colours[(row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF];
    case 8: return layout.colours[row[x]];
    case 24: return uint32_t{row[3 * x + 2]} << 16 | uint32_t{row[3 * x + 1]} << 8 | row[3 * x];
    default: break;
  }
  const uint8_t* p = row + x * (layout.bitCount / 8);
  // Only 32-bit pixels without masks keep their fourth byte, as the top byte of the result.
  if (layout.bitCount == 32 && layout.compression == CompressionRgb)
    return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  const uint32_t value = layout.bitCount == 16 ? (p[0] | p[1] << 8)
                                               : (p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24);
  // The components extracted through the three masks go to bits 16, 8 and 0, and the top byte
  // stays 0.
  return BitField(layout.masks[0]).value(value) << 16 | BitField(layout.masks[1]).value(value) << 8 |
         BitField(layout.masks[2]).value(value);
}

// Reads header and colour table, leaving `info` just past them.
bool ReadLayout(ByteReader& info, bool paletteIndexes, DibLayout& layout) {
  // The header size is peeked here because ReadHeader consumes it, and ReadColourTable needs to
  // know whether entries are 3 or 4 bytes.
  const bool coreHeader = info.u32At(0) == 12;
  return ReadHeader(info, layout) && ReadColourTable(info, paletteIndexes, coreHeader, layout);
}

bool DecodeRows(const DibLayout& layout, ByteReader bits, DibImage& out) {
  const int64_t rows = layout.height < 0 ? -int64_t{layout.height} : layout.height;
  if (int64_t{layout.width} * rows > MaxEmbeddedPixels) return false;
  // Rows are padded to whole 32-bit words. For example, width 5 at 24 bits gives (120 + 31) / 32 =
  // 4 words, which is 16 bytes.
  const int64_t stride = ((int64_t{layout.width} * layout.bitCount + 31) / 32) * 4;
  // Both size checks run before the pixel vector is allocated, so a bitmap larger than its bits or
  // the pixel limit allocates nothing.
  if (stride * rows > static_cast<int64_t>(bits.size())) return false;

  out.width = layout.width;
  out.height = static_cast<int32_t>(rows);
  out.bottomUp = layout.height > 0;
  out.pixels.assign(static_cast<size_t>(layout.width * rows), 0);
  for (int64_t y = 0; y < rows; ++y) {
    // For a bottom-up source, output row 0 is taken from the last stored row.
    const int64_t stored = layout.height < 0 ? y : rows - 1 - y;
    const uint8_t* row = bits.data() + stored * stride;
    uint32_t* target = out.pixels.data() + y * layout.width;
    for (int32_t x = 0; x < layout.width; ++x) target[x] = PixelAt(row, x, layout);
  }
  return true;
}

}  // namespace

bool DecodeDib(ByteReader info, ByteReader bits, bool paletteIndexes, DibImage& out) {
  DibLayout layout;
  return ReadLayout(info, paletteIndexes, layout) && DecodeRows(layout, bits, out);
}

bool DecodePackedDib(ByteReader packed, bool paletteIndexes, DibImage& out) {
  DibLayout layout;
  if (!ReadLayout(packed, paletteIndexes, layout)) return false;
  // In a packed bitmap the bits start right after the colour table and run to the end of the
  // block.
  return DecodeRows(layout, packed.sub(packed.offset(), packed.remaining()), out);
}

}  // namespace metafile
