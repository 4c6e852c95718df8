// Device-independent bitmap sections: a bitmap object that owns its 40-byte information header,
// an optional colour table and its pixel memory, reached through an opaque handle.
// Creating one only allocates; there is no screen device to draw on.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
// The 40-byte bitmap information header, field for field as stored in BMP files.
struct BitmapInfoHeader {
  uint32_t size = 40;
  int32_t width = 0;
  int32_t height = 0;  // positive: rows bottom-up
  uint16_t planes = 1;
  uint16_t bitCount = 0;
  uint32_t compression = 0;  // BiRgb
  uint32_t sizeImage = 0;
  int32_t xPelsPerMeter = 0;
  int32_t yPelsPerMeter = 0;
  uint32_t clrUsed = 0;
  uint32_t clrImportant = 0;
};
// One colour-table entry: blue, green, red, reserved.
struct RgbQuad {
  uint8_t blue = 0;
  uint8_t green = 0;
  uint8_t red = 0;
  uint8_t reserved = 0;
};
#pragma pack(pop)
static_assert(sizeof(BitmapInfoHeader) == 40);
static_assert(sizeof(RgbQuad) == 4);

constexpr uint32_t BiRgb = 0;
constexpr uint32_t BiRle8 = 1;
constexpr uint32_t BiRle4 = 2;
constexpr uint32_t BiBitfields = 3;

// What a bitmap object reports about itself (width, height, stride, bits and pixel memory).
struct BitmapObject {
  int32_t width = 0;
  int32_t height = 0;
  int32_t widthBytes = 0;  // stride of one row, padded to 4 bytes
  uint16_t planes = 1;
  uint16_t bitsPixel = 0;
  void* bits = nullptr;
};

struct DibSection;
using HBITMAP = DibSection*;

// Largest pixel memory a section may own; larger requests are refused like overflowing ones.
constexpr int64_t MaxDibBytes = int64_t{1} << 31;

// Row stride in bytes of a bitmap of `width` pixels at `bitCount` bits, padded to 4 bytes;
// -1 when it does not fit the 32-bit range.
int64_t DibStride(int32_t width, uint16_t bitCount);

// Creates a section from `header` (width > 0, height != 0, 1/4/8/16/24/32 bits, uncompressed
// or bit fields). The colour table takes `header.clrUsed` entries, or 2^bits when that is 0 and
// bits <= 8, copied from `colours` when given, else zero. Pixel memory starts zeroed.
// Returns null on any refusal; `*bits` (when given) is set to null first, then to the pixels.
HBITMAP CreateDibSection(const BitmapInfoHeader& header, const RgbQuad* colours, void** bits);

// Releases the section and its memory; false for a null handle.
bool DeleteBitmap(HBITMAP bitmap);

// Width, height, stride, bits per pixel and pixel pointer; false for a null handle.
bool GetBitmapObject(HBITMAP bitmap, BitmapObject& out);

// The information header as a null-bits query reports it (image size filled in with
// stride x rows), plus the first colour-table entry as a 32-bit word (0 when there is none).
bool QueryDibInfo(HBITMAP bitmap, BitmapInfoHeader& header, uint32_t& firstColourWord);

// Colour-table access; both return how many entries were copied.
int SetDibColourTable(HBITMAP bitmap, int start, int count, const RgbQuad* colours);
int GetDibColourTable(HBITMAP bitmap, int start, int count, RgbQuad* colours);
