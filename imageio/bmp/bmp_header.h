// Parsing of the BMP file header and of every generation of the information header (the 12-byte
// OS/2 1.x core header, the 16- to 64-byte OS/2 2.x headers, the 40-byte header and its 52-, 56-,
// 108- and 124-byte extensions), and locating the colour table and the pixel data in the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t BmpFileHeaderSize = 14;

struct BmpInfo {
  uint32_t headerSize = 0;
  int32_t width = 0;
  int32_t height = 0;  // always positive; `topDown` tells the row order
  bool topDown = false;
  uint16_t bitCount = 0;
  uint32_t compression = 0;  // BiRgb, BiRle8, BiRle4 or BiBitfields
  uint32_t colourUsed = 0;
  int32_t resolution = 0;  // vertical pixels per metre
  uint32_t masks[4] = {};  // red, green, blue, alpha (bit fields only)
  uint32_t pixelOffset = 0;  // the file header's offset of the pixel data
  size_t tableOffset = 0;  // where the colour table starts (after any masks)
  uint32_t tableEntrySize = 4;  // 3 in OS/2 1.x files
};

// Reads the two headers (and masks that follow a 40-byte header) from the first `size` bytes of a
// file. False with the reason when the data is not a BMP file or describes no valid image.
bool ReadBmpInfo(const uint8_t* data, size_t size, BmpInfo& info, std::string& error);

struct BmpData {
  uint32_t tableEntries = 0;  // entries present in the file (0 to 256)
  int32_t colourCount = -1;   // what the loader reports: the table length, or -1 for none
  size_t pixelOffset = 0;     // where the pixel data starts
};

// Locates the colour table and the pixel data in a whole file of `size` bytes.
bool LocateBmpData(const BmpInfo& info, size_t size, BmpData& where, std::string& error);
