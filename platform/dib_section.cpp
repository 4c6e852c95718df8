// Heap-backed bitmap sections: header, colour table and zeroed pixel memory in one object.
#include "platform/dib_section.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// The object behind an HBITMAP. Its pixels come from calloc and are released with free in
// DeleteBitmap. The colour table is sized once at creation, and the table functions never resize
// it.
struct DibSection {
  BitmapInfoHeader header;
  std::vector<RgbQuad> colours;
  uint8_t* pixels = nullptr;
  int64_t stride = 0;
  int64_t byteCount = 0;
};

// Rounds the bits of one row up to whole 32-bit words, then converts to bytes. For example, width
// 3 at 24 bits is 72 bits, which is 3 words, so the stride is 12 bytes.
int64_t DibStride(int32_t width, uint16_t bitCount) {
  if (width <= 0 || bitCount == 0) return -1;
  const int64_t bitsPerRow = int64_t{width} * bitCount;
  const int64_t stride = ((bitsPerRow + 31) / 32) * 4;
  return stride > INT32_MAX ? -1 : stride;
}

static bool SupportedDepth(uint16_t bitCount) {
  switch (bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: return true;
    default: return false;
  }
}

// A nonzero clrUsed is taken as it stands. Otherwise depths up to 8 bits get 2^bits entries (8
// bits gives 256), and deeper formats get no table.
static int64_t ColourTableEntries(const BitmapInfoHeader& header) {
  if (header.clrUsed != 0) return header.clrUsed;
  return header.bitCount <= 8 ? (int64_t{1} << header.bitCount) : 0;
}

HBITMAP CreateDibSection(const BitmapInfoHeader& header, const RgbQuad* colours, void** bits) {
  if (bits) *bits = nullptr;
  if (header.width <= 0 || header.height == 0 || header.height == INT32_MIN) return nullptr;
  if (header.planes != 1 || !SupportedDepth(header.bitCount)) return nullptr;
  if (header.compression != BiRgb && header.compression != BiBitfields) return nullptr;
  const int64_t stride = DibStride(header.width, header.bitCount);
  if (stride < 0) return nullptr;
  // A negative height means top-down rows. The row count is its absolute value, taken in 64 bits.
  const int64_t rows = header.height < 0 ? -int64_t{header.height} : header.height;
  const int64_t byteCount = stride * rows;
  // The stride is at most INT32_MAX and rows at most 2^31, so the product cannot overflow int64
  // before this check.
  if (byteCount > MaxDibBytes) return nullptr;
  const int64_t entries = ColourTableEntries(header);
  // Capping the table at 256 also bounds how many entries are read from `colours`.
  if (entries > 256) return nullptr;

  // Allocation failures return null instead of throwing. A failed calloc deletes an object that
  // owns nothing else yet.
  auto* dib = new (std::nothrow) DibSection;
  if (!dib) return nullptr;
  dib->pixels = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(byteCount), 1));
  if (!dib->pixels) {
    delete dib;
    return nullptr;
  }
  dib->header = header;
  dib->stride = stride;
  dib->byteCount = byteCount;
  // With no `colours` given, the table keeps the zeroed entries from resize.
  dib->colours.resize(static_cast<size_t>(entries));
  if (colours && entries > 0) std::memcpy(dib->colours.data(), colours, entries * sizeof(RgbQuad));
  if (bits) *bits = dib->pixels;
  return dib;
}

bool DeleteBitmap(HBITMAP bitmap) {
  if (!bitmap) return false;
  std::free(bitmap->pixels);
  delete bitmap;
  return true;
}

bool GetBitmapObject(HBITMAP bitmap, BitmapObject& out) {
  if (!bitmap) return false;
  out.width = bitmap->header.width;
  out.height = bitmap->header.height;
  out.widthBytes = static_cast<int32_t>(bitmap->stride);
  out.planes = 1;
  out.bitsPixel = bitmap->header.bitCount;
  out.bits = bitmap->pixels;
  return true;
}

bool QueryDibInfo(HBITMAP bitmap, BitmapInfoHeader& header, uint32_t& firstColourWord) {
  if (!bitmap) return false;
  header = bitmap->header;
  // byteCount is at most 2^31, so it fits the 32-bit field.
  header.sizeImage = static_cast<uint32_t>(bitmap->byteCount);
  firstColourWord = 0;
  // Copies the first entry's bytes in memory order: blue, green, red, reserved.
  if (!bitmap->colours.empty()) std::memcpy(&firstColourWord, bitmap->colours.data(), 4);
  return true;
}

int SetDibColourTable(HBITMAP bitmap, int start, int count, const RgbQuad* colours) {
  if (!bitmap || !colours || start < 0 || count <= 0) return 0;
  const int size = static_cast<int>(bitmap->colours.size());
  if (start >= size) return 0;
  // The copy is clipped to the table end. With size 16, start 14 and count 5, it copies 2 entries
  // and returns 2.
  const int n = std::min(count, size - start);
  std::copy(colours, colours + n, bitmap->colours.begin() + start);
  return n;
}

int GetDibColourTable(HBITMAP bitmap, int start, int count, RgbQuad* colours) {
  if (!bitmap || !colours || start < 0 || count <= 0) return 0;
  const int size = static_cast<int>(bitmap->colours.size());
  if (start >= size) return 0;
  // Uses the same clipping as SetDibColourTable, so the return value tells the caller how much of
  // `colours` was filled.
  const int n = std::min(count, size - start);
  std::copy(bitmap->colours.begin() + start, bitmap->colours.begin() + start + n, colours);
  return n;
}
