// BMP header parsing (see bmp_header.h). Every read is checked against the bytes present.
#include "imageio/bmp/bmp_header.h"

#include "platform/dib_section.h"

namespace {

// Compression codes beyond the four that `BmpInfo` keeps: CheckCompression rejects 4 and 5 and
// folds 6 into bit fields. Header sizes run from the 12-byte core header to the 124-byte
// extension.
constexpr uint32_t BiJpeg = 4;
constexpr uint32_t BiPng = 5;
constexpr uint32_t BiAlphaBitfields = 6;
constexpr uint32_t CoreHeaderSize = 12;
constexpr uint32_t LargestHeaderSize = 124;

// Little-endian reads with no bounds check of their own; every caller first checks that the bytes
// are present.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
// Reinterprets the word as two's complement, so a stored height of 0xFFFFFF9C comes back as -100
// and marks a top-down image.
int32_t I32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

// What a file that is not a BMP looks like, to say so in the error.
std::string NotBmpReason(const uint8_t* data, size_t size) {
  // False when the file is shorter than the signature, so a tiny file falls through to the generic
  // "BM" reason.
  const auto startsWith = [&](const char* magic, size_t n) {
    if (size < n) return false;
    for (size_t i = 0; i < n; ++i) {
      if (data[i] != static_cast<uint8_t>(magic[i])) return false;
    }
    return true;
  };
  if (startsWith("\x89PNG", 4)) return "not a BMP file (it is a PNG image)";
  if (startsWith("\xFF\xD8\xFF", 3)) return "not a BMP file (it is a JPEG image)";
  if (startsWith("GIF8", 4)) return "not a BMP file (it is a GIF image)";
  return "not a BMP file (no \"BM\" signature)";
}

// Reads the header fields that follow the size field; fields a short header lacks stay 0.
bool ReadFields(const uint8_t* header, uint32_t headerSize, BmpInfo& info, int64_t& height,
                std::string& error) {
  // The core header holds unsigned 16-bit width and height, so its images are never top-down. It
  // has no compression field, so compression keeps the zero from the reset in ReadBmpInfo.
  if (headerSize == CoreHeaderSize) {
    info.width = U16(header + 4);
    height = U16(header + 6);
    info.bitCount = U16(header + 10);
    info.tableEntrySize = 3;
    return true;
  }
  // Sizes 13 to 15 are rejected because width, height and bit count need the first 16 bytes.
  // ReadBmpInfo has already checked that `headerSize` bytes are present.
  if (headerSize < 16 || headerSize > LargestHeaderSize) {
    error = "unknown bitmap header size " + std::to_string(headerSize);
    return false;
  }
  // Fields past the header's end read as 0. For example, a 16-byte header gets `field(16)` with 20
  // > 16, so compression is 0. A 40-byte header leaves all four masks 0 for ReadTrailingMasks to
  // fill.
  const auto field = [&](uint32_t offset) { return offset + 4 <= headerSize ? U32(header + offset) : 0; };
  info.width = I32(header + 4);
  height = I32(header + 8);
  info.bitCount = U16(header + 14);
  info.compression = field(16);
  info.resolution = static_cast<int32_t>(field(28));
  info.colourUsed = field(32);
  // Masks sit at offsets 40, 44, 48 and 52: a 52-byte header supplies red, green and blue, and a
  // 56-byte one adds alpha.
  for (uint32_t i = 0; i < 4; ++i) info.masks[i] = field(40 + 4 * i);
  // OS/2 2.x headers (16 to 64 bytes other than the Windows sizes) use 3 and 4 for their own
  // Huffman and 24-bit run-length codings.
  const bool os2 = headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize < 108;
  if (os2 && (info.compression == BiBitfields || info.compression == BiJpeg)) {
    error = "OS/2 Huffman or 24-bit run-length compression is not supported";
    return false;
  }
  return true;
}

// Leaves `info.compression` as BiRgb, BiRle8, BiRle4 or BiBitfields, each paired only with the bit
// counts that coding allows.
bool CheckCompression(BmpInfo& info, std::string& error) {
  const uint32_t c = info.compression;
  if (c == BiJpeg || c == BiPng) {
    error = std::string("BMP files holding a ") + (c == BiJpeg ? "JPEG" : "PNG") +
            " stream are not supported";
    return false;
  }
  // Rewritten in place so later code sees only four codes; ReadBmpInfo keeps the raw value to know
  // whether four masks follow the header.
  if (c == BiAlphaBitfields) info.compression = BiBitfields;
  const bool ok = (info.compression == BiRgb &&
                   (info.bitCount == 1 || info.bitCount == 4 || info.bitCount == 8 ||
                    info.bitCount == 16 || info.bitCount == 24 || info.bitCount == 32)) ||
                  (info.compression == BiRle8 && info.bitCount == 8) ||
                  (info.compression == BiRle4 && info.bitCount == 4) ||
                  (info.compression == BiBitfields && (info.bitCount == 16 || info.bitCount == 32));
  // The message names the raw code `c`, not the rewritten one.
  if (!ok) {
    error = "unsupported combination of " + std::to_string(info.bitCount) +
            " bits per pixel and compression " + std::to_string(c);
  }
  return ok;
}

// Bit-field masks after a 40-byte (or shorter Windows) header: three words, four with alpha.
bool ReadTrailingMasks(const uint8_t* data, size_t size, uint32_t rawCompression, BmpInfo& info,
                       std::string& error) {
  const size_t count = rawCompression == BiAlphaBitfields ? 4 : 3;
  // For example, a 40-byte header gives a `tableOffset` of 54, so three masks need at least 66
  // bytes of file.
  if (info.tableOffset + 4 * count > size) {
    error = "file ends inside the bit-field masks";
    return false;
  }
  for (size_t i = 0; i < count; ++i) info.masks[i] = U32(data + info.tableOffset + 4 * i);
  // Any colour table starts after the masks, so LocateBmpData measures it from here.
  info.tableOffset += 4 * count;
  return true;
}

// Red, green and blue masks must be non-zero; alpha may be 0, which makes its channel read as 0.
// No mask may use bits above the pixel width: for 16-bit pixels, 0x10000 fails.
bool CheckMasks(const BmpInfo& info, std::string& error) {
  const uint64_t pixelMask = info.bitCount == 16 ? 0xFFFFu : 0xFFFFFFFFu;
  for (int i = 0; i < 4; ++i) {
    if (i < 3 && info.masks[i] == 0) {
      error = "bit-field mask of zero for a colour channel";
      return false;
    }
    if ((info.masks[i] & ~pixelMask) != 0) {
      error = "bit-field mask wider than a " + std::to_string(info.bitCount) + "-bit pixel";
      return false;
    }
  }
  return true;
}

}  // namespace

// `info` is reset first, so each field a short header lacks is 0. The checks run in order:
// signature, file header, header size, fields, compression, size, row order, masks. Later steps
// rely on the earlier ones.
bool ReadBmpInfo(const uint8_t* data, size_t size, BmpInfo& info, std::string& error) {
  info = BmpInfo{};
  if (size < 2 || data[0] != 'B' || data[1] != 'M') {
    error = NotBmpReason(data, size);
    return false;
  }
  // Eighteen bytes: the 14-byte file header plus the information header's size word. This also
  // keeps `size - BmpFileHeaderSize` below from wrapping.
  if (size < BmpFileHeaderSize + 4) {
    error = "file ends inside the BMP header";
    return false;
  }
  info.pixelOffset = U32(data + 10);
  const uint8_t* header = data + BmpFileHeaderSize;
  info.headerSize = U32(header);
  // One test covers both failures; the message then says whether the size is unknown or the file
  // is truncated.
  if (info.headerSize < CoreHeaderSize || info.headerSize > size - BmpFileHeaderSize) {
    error = info.headerSize < CoreHeaderSize || info.headerSize > LargestHeaderSize
                ? "unknown bitmap header size " + std::to_string(info.headerSize)
                : "file ends inside the bitmap header";
    return false;
  }
  // Height is held in 64 bits so that negating it cannot overflow.
  int64_t height = 0;
  if (!ReadFields(header, info.headerSize, info, height, error)) return false;
  const uint32_t rawCompression = info.compression;
  if (!CheckCompression(info, error)) return false;
  // INT32_MIN is rejected because its magnitude does not fit `info.height`.
  if (info.width <= 0 || height == 0 || height == INT32_MIN) {
    error = "invalid image size " + std::to_string(info.width) + " x " + std::to_string(height);
    return false;
  }
  info.topDown = height < 0;
  // For example, -100 gives `topDown` true and height 100.
  info.height = static_cast<int32_t>(height < 0 ? -height : height);
  if (info.topDown && info.compression != BiRgb && info.compression != BiBitfields) {
    error = "run-length compressed bitmaps cannot be stored top-down";
    return false;
  }
  info.tableOffset = BmpFileHeaderSize + info.headerSize;
  if (info.compression == BiBitfields) {
    // Headers of 52 bytes or more already carried the masks in ReadFields; shorter ones have them
    // after the header.
    if (info.headerSize < 52 && !ReadTrailingMasks(data, size, rawCompression, info, error)) {
      return false;
    }
    if (!CheckMasks(info, error)) return false;
  }
  return true;
}

// `where` is reset first, so without a table it reports 0 entries and a colour count of -1.
bool LocateBmpData(const BmpInfo& info, size_t size, BmpData& where, std::string& error) {
  where = BmpData{};
  const bool indexed = info.bitCount <= 8;
  uint64_t entries = info.colourUsed;
  // With no count given, an indexed image gets the full table, e.g. 16 entries for 4 bits.
  if (indexed && entries == 0) entries = uint64_t{1} << info.bitCount;
  if (indexed && entries > 256) {
    error = "colour table of " + std::to_string(entries) + " entries for " +
            std::to_string(info.bitCount) + "-bit pixels";
    return false;
  }
  // Many writers leave out unused entries and say so only through the pixel offset; a pixel
  // offset inside the headers is a writer's mistake and means "right after the table".
  const uint64_t tableEnd = info.tableOffset + entries * info.tableEntrySize;
  const bool offsetValid = info.pixelOffset >= info.tableOffset;
  // The table is trimmed to end at the pixel data. For example, with an 8-bit image and a 40-byte
  // header, 256 entries would end at 1078; a pixel offset of 118 leaves (118 - 54) / 4 = 16
  // entries.
  if (offsetValid && info.pixelOffset < tableEnd) {
    entries = (info.pixelOffset - info.tableOffset) / info.tableEntrySize;
  }
  const uint64_t pixelOffset = offsetValid ? info.pixelOffset : tableEnd;
  // A table of more than 256 entries, which only non-indexed images can reach here, is neither
  // checked nor reported.
  if (entries <= 256 && info.tableOffset + entries * info.tableEntrySize > size) {
    error = "colour table runs past the end of the file";
    return false;
  }
  if (pixelOffset > size) {
    error = "pixel data starts past the end of the file";
    return false;
  }
  where.pixelOffset = static_cast<size_t>(pixelOffset);
  if (entries <= 256) {
    where.tableEntries = static_cast<uint32_t>(entries);
    where.colourCount = entries == 0 ? -1 : static_cast<int32_t>(entries);
  }
  return true;
}
