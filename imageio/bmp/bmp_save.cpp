// Writing BMP files: the common writer and its 8-bit, 24-bit and as-is entry points.
#include <algorithm>
#include <cstring>
#include <vector>

#include "imageio/bmp/bmp_file.h"
#include "imageio/bmp/bmp_header.h"
#include "platform/atomic_file.h"
#include "imageio/dib/dib_toolkit.h"

namespace {

// Little-endian writers, the mirror of U16 and U32 in the header reader.
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Colour-table entries written for a header: its own count, else the full table for 8 bits or
// fewer; a positive caller's count sets it for paletted images.
uint32_t TableEntries(const BitmapInfoHeader& header, int32_t colourCount) {
  // Above 8 bits the table is optional and capped at 256 entries. Otherwise the caller's positive
  // count wins, capped at 2^bitCount: 4 bits with a count of 20 writes 16 entries.
  if (header.bitCount > 8) return std::min<uint32_t>(header.clrUsed, 256);
  const uint32_t full = 1u << header.bitCount;
  if (colourCount > 0) return std::min<uint32_t>(uint32_t(colourCount), full);
  return header.clrUsed != 0 ? std::min(header.clrUsed, full) : full;
}

// The 14-byte file header followed by the 40-byte information header and the colour table.
std::vector<uint8_t> Headers(const BitmapInfoHeader& header, const std::vector<RgbQuad>& table,
                             uint32_t fileSize) {
  // The pixel offset written below is 14 + 40 + 4 per entry, e.g. 1078 for 256 entries.
  const uint32_t tableBytes = static_cast<uint32_t>(table.size() * sizeof(RgbQuad));
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, fileSize);
  // The two reserved 16-bit words of the file header, both zero.
  Put32(out, 0);
  Put32(out, static_cast<uint32_t>(BmpFileHeaderSize) + 40 + tableBytes);
  // Always 40 here, since SaveBitmapFile rejects other header sizes; this matches the 40 used in
  // the pixel offset.
  Put32(out, header.size);
  Put32(out, static_cast<uint32_t>(header.width));
  // The sign is kept, so a top-down bitmap is written top-down.
  Put32(out, static_cast<uint32_t>(header.height));
  Put16(out, header.planes);
  Put16(out, header.bitCount);
  Put32(out, header.compression);
  Put32(out, header.sizeImage);
  Put32(out, static_cast<uint32_t>(header.xPelsPerMeter));
  Put32(out, static_cast<uint32_t>(header.yPelsPerMeter));
  Put32(out, header.clrUsed);
  Put32(out, header.clrImportant);
  for (const RgbQuad& c : table) {
    // Entries are written in file order: blue, green, red, reserved.
    out.insert(out.end(), {c.blue, c.green, c.red, c.reserved});
  }
  return out;
}

// The fwrite results are not checked here; the outcome is whatever Commit reports.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& headers, const void* pixels,
               uint64_t pixelBytes, std::string& error) {
  AtomicFile file;
  if (!file.Open(path, error)) return false;
  std::fwrite(headers.data(), 1, headers.size(), file.Stream());
  std::fwrite(pixels, 1, pixelBytes, file.Stream());
  return file.Commit(error);
}

}  // namespace

// Accepts only a bitmap with a 40-byte header and pixel memory. Bit-field bitmaps are labelled
// plain RGB in the file.
bool SaveBitmapFile(const std::string& path, HBITMAP bitmap, int32_t colourCount,
                    const RgbQuad* colours, int32_t resolution, std::string& error) {
  BitmapInfoHeader header;
  uint32_t firstColour = 0;
  BitmapObject object;
  if (!bitmap || !QueryBitmapHeader(bitmap, header, firstColour) ||
      !GetBitmapObject(bitmap, object) || header.size != 40 || !object.bits) {
    error = path + ": no bitmap to save";
    return false;
  }
  if (header.compression == BiBitfields) header.compression = BiRgb;
  if (header.compression != BiRgb) {
    error = path + ": cannot save a compressed bitmap";
    return false;
  }
  if (resolution != -1) header.xPelsPerMeter = header.yPelsPerMeter = resolution;
  // Rows come from the height's magnitude so that top-down bitmaps size correctly. For example, 12
  // bytes per row times 10 rows gives 120 pixel bytes.
  const uint64_t rows = header.height < 0 ? -int64_t{header.height} : header.height;
  const uint64_t pixelBytes = uint64_t(object.widthBytes) * rows;
  header.sizeImage = static_cast<uint32_t>(pixelBytes);

  // The table gets its length from TableEntries and is then filled from `colours` or from the
  // bitmap. For paletted images, clrUsed and clrImportant record that length.
  std::vector<RgbQuad> table(TableEntries(header, colourCount));
  if (header.bitCount <= 8) header.clrUsed = header.clrImportant = uint32_t(table.size());
  // `colours` must hold at least `table.size()` entries.
  if (colours) {
    std::copy(colours, colours + table.size(), table.begin());
  } else if (!table.empty()) {
    GetDibColourTable(bitmap, 0, static_cast<int>(table.size()), table.data());
  }
  const uint64_t fileSize = BmpFileHeaderSize + 40 + table.size() * 4 + pixelBytes;
  // The file header's size field is 32 bits, so a larger file cannot be described.
  if (fileSize > UINT32_MAX) {
    error = path + ": image too large for a BMP file";
    return false;
  }
  return WriteFile(path, Headers(header, table, uint32_t(fileSize)), object.bits, pixelBytes,
                   error);
}

bool SaveBmp8(const std::string& path, HBITMAP working, int32_t& colourCount, RgbQuad* palette,
              int32_t resolution, std::string& error) {
  // A negative count, meaning no palette, is passed on as an empty one.
  if (colourCount < 0) colourCount = 0;
  uint8_t* bits = nullptr;
  IndexedInfo info;
  HBITMAP indexed = ReduceToIndexed(working, palette, colourCount, resolution, &bits, &info);
  if (!indexed) {
    error = path + ": no working image to save";
    return false;
  }
  // The palette and count, possibly grown by ReduceToIndexed, become the file's colour table. The
  // indexed copy is deleted whether or not the save succeeds.
  const bool saved = SaveBitmapFile(path, indexed, colourCount, palette, resolution, error);
  DeleteBitmap(indexed);
  return saved;
}

bool SaveBmp24(const std::string& path, HBITMAP working, int32_t resolution, std::string& error) {
  HBITMAP converted = ConvertTo24(working);
  if (!converted) {
    error = path + ": the image is not a 32-bit working image";
    return false;
  }
  // ConvertTo24 sets clrUsed to 0, so with a count of 0 no colour table is written.
  const bool saved = SaveBitmapFile(path, converted, 0, nullptr, resolution, error);
  DeleteBitmap(converted);
  return saved;
}

bool SaveBmpAsIs(const std::string& path, HBITMAP bitmap, int32_t resolution, std::string& error) {
  return SaveBitmapFile(path, bitmap, 0, nullptr, resolution, error);
}
