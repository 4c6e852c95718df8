// BMP files byte by byte (see bmp_builder.h).
#include "tests/imageio/bmp/bmp_builder.h"

namespace {

void Put(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> BuildBmp(const BmpSpec& spec) {
  std::vector<uint8_t> header;
  Put(header, spec.headerSize, 4);
  if (spec.headerSize == 12) {
    Put(header, uint16_t(spec.width), 2);
    Put(header, uint16_t(spec.height), 2);
    Put(header, 1, 2);
    Put(header, spec.bitCount, 2);
  } else {
    Put(header, uint32_t(spec.width), 4);
    Put(header, uint32_t(spec.height), 4);
    Put(header, 1, 2);
    Put(header, spec.bitCount, 2);
    Put(header, spec.compression, 4);
    Put(header, 0, 4);
    Put(header, uint32_t(spec.resolution), 4);
    Put(header, uint32_t(spec.resolution), 4);
    Put(header, spec.colourUsed, 4);
    Put(header, 0, 4);
    if (spec.headerSize >= 52) {
      for (size_t i = 0; i < 4; ++i) Put(header, i < spec.masks.size() ? spec.masks[i] : 0, 4);
    }
    header.resize(spec.headerSize, 0);
  }
  if (spec.headerSize < 52) {
    for (uint32_t mask : spec.masks) Put(header, mask, 4);
  }
  for (uint32_t c : spec.table) {
    Put(header, c, spec.headerSize == 12 ? 3 : 4);
  }
  header.resize(header.size() + spec.gap, 0xEE);
  const uint32_t offset = uint32_t(14 + header.size());
  std::vector<uint8_t> file{'B', 'M'};
  Put(file, offset + spec.pixels.size(), 4);
  Put(file, 0, 4);
  Put(file, spec.pixelOffset.value_or(offset), 4);
  file.insert(file.end(), header.begin(), header.end());
  file.insert(file.end(), spec.pixels.begin(), spec.pixels.end());
  return file;
}
