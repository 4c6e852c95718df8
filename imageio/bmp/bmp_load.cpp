// Loading a BMP file into the working image, and the size probe that reads only its headers.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "imageio/bmp/bmp_decode.h"
#include "imageio/bmp/bmp_file.h"
#include "imageio/bmp/bmp_header.h"
#include "imageio/bmp/image_limits.h"
#include "imageio/dib/dib_toolkit.h"

namespace {

// Files above this size cannot hold a picture within the pixel limit and are not read.
constexpr int64_t MaxBmpFileBytes = int64_t{1} << 31;
// The probe reads no more than this of the file: enough for every header and mask.
constexpr size_t ProbeBytes = BmpFileHeaderSize + 10000;

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// The whole file in one block; false with the reason.
bool ReadWholeFile(const std::string& path, std::unique_ptr<uint8_t[]>& block, size_t& size,
                   std::string& error) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error = std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  if (std::fseek(file.get(), 0, SEEK_END) != 0) {
    error = std::string("cannot read: ") + std::strerror(errno);
    return false;
  }
  const long length = std::ftell(file.get());
  if (length < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
    error = std::string("cannot read: ") + std::strerror(errno);
    return false;
  }
  if (length > MaxBmpFileBytes) {
    error = "file of " + std::to_string(length) + " bytes is too large for a BMP image";
    return false;
  }
  size = static_cast<size_t>(length);
  block.reset(new (std::nothrow) uint8_t[std::max<size_t>(size, 1)]);
  if (!block) {
    error = "not enough memory to read the file";
    return false;
  }
  if (std::fread(block.get(), 1, size, file.get()) != size) {
    error = "cannot read the whole file";
    return false;
  }
  return true;
}

// Copies the file's colour table into a 256-entry palette (unused entries black, fourth byte 0).
void ReadColourTable(const BmpInfo& info, const BmpData& where, const uint8_t* file,
                     RgbQuad* table) {
  std::fill(table, table + 256, RgbQuad{});
  for (uint32_t i = 0; i < where.tableEntries; ++i) {
    const uint8_t* p = file + info.tableOffset + size_t{i} * info.tableEntrySize;
    table[i] = RgbQuad{p[0], p[1], p[2], 0};
  }
}

}  // namespace

bool LoadBmpFile(const std::string& path, HBITMAP& working, uint32_t*& pixels, int32_t& width,
                 int32_t& height, RgbQuad* palette, int32_t& colourCount, int32_t& resolution,
                 std::string& error) {
  const auto fail = [&](const std::string& reason) {
    error = path + ": " + reason;
    return false;
  };
  std::string reason;
  std::unique_ptr<uint8_t[]> file;
  size_t size = 0;
  if (!ReadWholeFile(path, file, size, reason)) return fail(reason);
  BmpInfo info;
  BmpData where;
  if (!ReadBmpInfo(file.get(), size, info, reason) || !LocateBmpData(info, size, where, reason) ||
      !CheckImageSize(info.width, info.height, reason)) {
    return fail(reason);
  }
  // A short file must not make us allocate the picture it claims before it is found out.
  const uint64_t needed = BmpPixelBytesNeeded(info);
  if (size - where.pixelOffset < needed) {
    return fail("pixel data is truncated (" + std::to_string(size - where.pixelOffset) + " of " +
                std::to_string(needed) + " bytes present)");
  }
  RgbQuad table[256];
  ReadColourTable(info, where, file.get(), table);

  uint32_t* bits = nullptr;
  HBITMAP image = CreateWorkingBitmap(info.width, info.height, info.resolution, &bits);
  if (!image) return fail("not enough memory for the image");
  if (!DecodeBmpPixels(info, table, file.get() + where.pixelOffset, size - where.pixelOffset,
                       bits, reason)) {
    DeleteBitmap(image);
    return fail(reason);
  }
  if (working) DeleteBitmap(working);
  working = image;
  pixels = bits;
  width = info.width;
  height = info.height;
  resolution = info.resolution;
  colourCount = where.colourCount;
  if (where.colourCount > 0) std::copy(table, table + where.colourCount, palette);
  return true;
}

uint32_t ProbeBmpSize(const std::string& path) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return 0;
  uint8_t head[ProbeBytes];
  const size_t size = std::fread(head, 1, sizeof head, file.get());
  BmpInfo info;
  std::string reason;
  if (!ReadBmpInfo(head, size, info, reason)) return 0;
  const uint64_t product = uint64_t(info.width) * uint64_t(info.height);
  return product > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(product);
}
