// BMP files byte by byte (see bmp_builder.h).
#include "tests/imageio/bmp/bmp_builder.h"

namespace {

// Appends the low `bytes` bytes of value, lowest first, and drops any higher bytes. For example,
// Put(out, 0x0102, 4) appends 02 01 00 00.
void Put(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> BuildBmp(const BmpLayout& layout) {
  std::vector<uint8_t> header;
  Put(header, layout.headerSize, 4);
  // A 12-byte header stores width and height in 16 bits each and has no compression, resolution or
  // colour count fields.
  if (layout.headerSize == 12) {
    Put(header, uint16_t(layout.width), 2);
    Put(header, uint16_t(layout.height), 2);
    Put(header, 1, 2);
    Put(header, layout.bitCount, 2);
  } else {
    Put(header, uint32_t(layout.width), 4);
    Put(header, uint32_t(layout.height), 4);
    Put(header, 1, 2);
    Put(header, layout.bitCount, 2);
    Put(header, layout.compression, 4);
    Put(header, 0, 4);
    Put(header, uint32_t(layout.resolution), 4);
    Put(header, uint32_t(layout.resolution), 4);
    Put(header, layout.colourUsed, 4);
    Put(header, 0, 4);
    if (layout.headerSize >= 52) {
      // Headers of 52 bytes or more hold four mask slots, and slots with no given mask are written
      // as 0.
      for (size_t i = 0; i < 4; ++i) Put(header, i < layout.masks.size() ? layout.masks[i] : 0, 4);
    }
    // Pads with zeros, or cuts, to the declared size. The fields written so far take 40 bytes, or
    // 56 with masks, so a 124-byte header gets 68 zero bytes.
    header.resize(layout.headerSize, 0);
  }
  if (layout.headerSize < 52) {
    // For headers below 52 bytes the masks follow the header directly, before any colour table.
    for (uint32_t mask : layout.masks) Put(header, mask, 4);
  }
  for (uint32_t c : layout.table) {
    Put(header, c, layout.headerSize == 12 ? 3 : 4);
  }
  // The gap is filled with 0xEE, so pixels read from the wrong offset would show.
  header.resize(header.size() + layout.gap, 0xEE);
  // The true pixel offset is the 14-byte file header plus the info header, masks, colour table and
  // gap.
  const uint32_t offset = uint32_t(14 + header.size());
  std::vector<uint8_t> file{'B', 'M'};
  Put(file, offset + layout.pixels.size(), 4);
  Put(file, 0, 4);
  // pixelOffset replaces only this field, and the file size field above still uses the true
  // offset.
  Put(file, layout.pixelOffset.value_or(offset), 4);
  file.insert(file.end(), header.begin(), header.end());
  file.insert(file.end(), layout.pixels.begin(), layout.pixels.end());
  return file;
}
