// BMP pixel decoding (see bmp_decode.h).
#include "imageio/bmp/bmp_decode.h"

#include <cstring>

#include "imageio/dib/bit_field.h"

namespace {

uint32_t PaletteWord(const RgbQuad& c) {
  return uint32_t{c.blue} | uint32_t{c.green} << 8 | uint32_t{c.red} << 16;
}

// Storage row `row` of the file (in file order) as an index into the bottom-up output.
uint32_t* OutputRow(const BmpInfo& info, uint32_t* out, int64_t row) {
  const int64_t y = info.topDown ? info.height - 1 - row : row;
  return out + y * info.width;
}

void DecodeIndexedRow(const BmpInfo& info, const uint32_t* colours, const uint8_t* src,
                      uint32_t* dst) {
  const int bits = info.bitCount;
  const int perByte = 8 / bits;
  const unsigned indexMask = (1u << bits) - 1;
  for (int32_t x = 0; x < info.width; ++x) {
    const int slot = x % perByte;
    const unsigned index = (src[x / perByte] >> (8 - bits * (slot + 1))) & indexMask;
    dst[x] = colours[index];
  }
}

void DecodeMaskedRow(const BmpInfo& info, const uint32_t* masks, const uint8_t* src,
                     uint32_t* dst) {
  const BitField red(masks[0]), green(masks[1]), blue(masks[2]);
  // Only a 32-bit file brings its own fourth bytes; other depths load with 0 there.
  const BitField alpha(info.bitCount == 32 ? masks[3] : 0);
  const int bytes = info.bitCount / 8;
  for (int32_t x = 0; x < info.width; ++x) {
    const uint8_t* p = src + x * bytes;
    const uint32_t pixel = bytes == 2 ? uint32_t{p[0]} | uint32_t{p[1]} << 8
                                      : uint32_t{p[0]} | uint32_t{p[1]} << 8 |
                                            uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    dst[x] = blue.value(pixel) | green.value(pixel) << 8 | red.value(pixel) << 16 |
             alpha.value(pixel) << 24;
  }
}

void DecodeRgbRow(const BmpInfo& info, const uint8_t* src, uint32_t* dst) {
  for (int32_t x = 0; x < info.width; ++x) {
    const uint8_t* p = src + 3 * x;
    dst[x] = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
  }
}

bool DecodeUncompressed(const BmpInfo& info, const uint32_t* colours, const uint8_t* data,
                        size_t size, uint32_t* out, std::string& error) {
  const uint64_t stride = (uint64_t(info.width) * info.bitCount + 31) / 32 * 4;
  if (size < BmpPixelBytesNeeded(info)) {
    error = "pixel data is truncated";
    return false;
  }
  static constexpr uint32_t Rgb555[4] = {0x7C00, 0x03E0, 0x001F, 0};
  static constexpr uint32_t Bgrx[3] = {0xFF0000, 0xFF00, 0xFF};
  const bool plainWords = info.bitCount == 32 &&
                          (info.compression == BiRgb ||
                           std::memcmp(info.masks, Bgrx, sizeof Bgrx) == 0);
  const uint32_t* masks = info.compression == BiBitfields ? info.masks : Rgb555;
  for (int64_t row = 0; row < info.height; ++row) {
    const uint8_t* src = data + row * stride;
    uint32_t* dst = OutputRow(info, out, row);
    if (info.bitCount <= 8) {
      DecodeIndexedRow(info, colours, src, dst);
    } else if (info.bitCount == 24) {
      DecodeRgbRow(info, src, dst);
    } else if (plainWords) {
      // A 32-bit file keeps its own fourth bytes.
      std::memcpy(dst, src, size_t(info.width) * 4);
    } else {
      DecodeMaskedRow(info, masks, src, dst);
    }
  }
  return true;
}

// Run-length data: runs, absolute runs and the escape codes end of line (0 0), end of bitmap
// (0 1) and delta (0 2 dx dy), rows bottom-up. Nothing may land outside the image.
class RunLengthDecoder {
 public:
  RunLengthDecoder(const BmpInfo& info, const uint32_t* colours, uint32_t* out)
      : info_(info),
        colours_(colours),
        out_(out),
        nibbles_(info.bitCount == 4),
        paddedWidth_((int64_t{info.width} * info.bitCount + 31) / 32 * 32 / info.bitCount) {}

  bool decode(const uint8_t* data, size_t size, std::string& error) {
    size_t pos = 0;
    while (pos + 2 <= size) {
      const uint8_t count = data[pos], value = data[pos + 1];
      pos += 2;
      if (count > 0) {
        if (!run(count, value, error)) return false;
      } else if (value == 0) {
        x_ = 0;
        ++y_;
      } else if (value == 1) {
        return true;
      } else if (value == 2) {
        if (pos + 2 > size) break;
        if (!delta(data[pos], data[pos + 1], error)) return false;
        pos += 2;
      } else {
        const size_t bytes = nibbles_ ? (value + 1) / 2 : value;
        const size_t padded = bytes + (bytes & 1);
        if (pos + padded > size) break;
        if (!absolute(data + pos, value, error)) return false;
        pos += padded;
      }
    }
    // Writers that end with the last row's end-of-line and no end-of-bitmap lose nothing.
    if (y_ >= info_.height || (y_ == info_.height - 1 && x_ >= info_.width)) return true;
    error = "run-length data ends before the end of the bitmap";
    return false;
  }

 private:
  // Writers pad rows to whole 32-bit words and some code that padding as pixels, so a run may
  // reach into it; those pixels are dropped. A run beyond the padded row is an error.
  bool fits(int64_t n, std::string& error) const {
    if (y_ >= info_.height) {
      error = "run-length data runs past the top of the image";
      return false;
    }
    if (x_ + n > paddedWidth_) {
      error = "run-length run passes the end of row " + std::to_string(y_);
      return false;
    }
    return true;
  }

  void put(unsigned index) {
    if (x_ < info_.width) out_[y_ * info_.width + x_] = colours_[index];
    ++x_;
  }

  bool run(unsigned count, uint8_t value, std::string& error) {
    if (!fits(count, error)) return false;
    for (unsigned i = 0; i < count; ++i) {
      put(nibbles_ ? (i % 2 == 0 ? value >> 4 : value & 0xF) : value);
    }
    return true;
  }

  bool absolute(const uint8_t* src, unsigned count, std::string& error) {
    if (!fits(count, error)) return false;
    for (unsigned i = 0; i < count; ++i) {
      put(nibbles_ ? (i % 2 == 0 ? src[i / 2] >> 4 : src[i / 2] & 0xF) : src[i]);
    }
    return true;
  }

  bool delta(unsigned dx, unsigned dy, std::string& error) {
    x_ += dx;
    y_ += dy;
    if (x_ > paddedWidth_ || y_ > info_.height) {
      error = "run-length delta moves outside the image";
      return false;
    }
    return true;
  }

  const BmpInfo& info_;
  const uint32_t* colours_;
  uint32_t* out_;
  bool nibbles_;
  int64_t paddedWidth_;
  int64_t x_ = 0;
  int64_t y_ = 0;
};

}  // namespace

uint64_t BmpPixelBytesNeeded(const BmpInfo& info) {
  if (info.compression == BiRle8 || info.compression == BiRle4) return 0;
  const uint64_t rowBits = uint64_t(info.width) * info.bitCount;
  const uint64_t stride = (rowBits + 31) / 32 * 4;
  // The last row's padding is often left out; the pixels themselves must all be there.
  return stride * (info.height - 1) + (rowBits + 7) / 8;
}

bool DecodeBmpPixels(const BmpInfo& info, const RgbQuad* palette, const uint8_t* data,
                     size_t size, uint32_t* out, std::string& error) {
  uint32_t colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = PaletteWord(palette[i]);
  if (info.compression == BiRle8 || info.compression == BiRle4) {
    return RunLengthDecoder(info, colours, out).decode(data, size, error);
  }
  return DecodeUncompressed(info, colours, data, size, out, error);
}
