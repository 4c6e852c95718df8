// Writing the working image as an 8-bit paletted PNG whose palette is exactly the given colours.
// Each pixel takes the palette entry of its colour (the first one when a colour repeats), or the
// nearest entry by the palette panel's colour distance when its colour is not in the palette.
#include <csetjmp>
#include <png.h>
#include <unordered_map>
#include <vector>

#include "ferrow/ferrow.h"
#include "ferrow/last_error.h"
#include "platform/atomic_file.h"
#include "imageio/dib/dib_toolkit.h"

namespace {

// Drops the top byte, so pixels that differ only there map to the same palette entry.
uint32_t Rgb(uint32_t pixel) { return pixel & 0xFFFFFF; }

RgbQuad Quad(uint32_t pixel) {
  return RgbQuad{uint8_t(pixel), uint8_t(pixel >> 8), uint8_t(pixel >> 16), 0};
}

// Palette index of every pixel, rows top first (PNG order).
std::vector<uint8_t> MapToPalette(const uint32_t* pixels, int32_t width, int32_t height,
                                  const RgbQuad* palette, int32_t colourCount) {
  // Filled from the last entry back, so when a colour repeats the earlier index overwrites the
  // later one: with white at entries 2 and 5 the map ends up holding 2. Keys pack blue, green and
  // red into the low three bytes, as Rgb leaves a pixel.
  std::unordered_map<uint32_t, uint8_t> index;
  for (int32_t i = colourCount - 1; i >= 0; --i) {
    const RgbQuad& c = palette[i];
    index[uint32_t{c.blue} | uint32_t{c.green} << 8 | uint32_t{c.red} << 16] = uint8_t(i);
  }
  // The first entry at the smallest distance wins; the answer is remembered for the colour.
  const auto nearest = [&](uint32_t colour) {
    const RgbQuad quad = Quad(colour);
    int32_t best = 0;
    int32_t bestDistance = ColourDistance(quad, palette[0]);
    for (int32_t i = 1; i < colourCount; ++i) {
      const int32_t distance = ColourDistance(quad, palette[i]);
      if (distance < bestDistance) {
        best = i;
        bestDistance = distance;
      }
    }
    // Strict less-than keeps the lower index on a tie; storing the answer means the next pixel of
    // this colour is found by the lookup and never searched again.
    return index[colour] = uint8_t(best);
  };
  std::vector<uint8_t> out(size_t(width) * size_t(height));
  for (int64_t y = 0; y < height; ++y) {
    // The working image stores its bottom row first, so output row y reads stored row height - 1 -
    // y: with height 3, row 0 comes from stored row 2.
    const uint32_t* row = pixels + (height - 1 - y) * width;
    uint8_t* dst = out.data() + y * width;
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t colour = Rgb(row[x]);
      const auto hit = index.find(colour);
      dst[x] = hit != index.end() ? hit->second : nearest(colour);
    }
  }
  return out;
}

struct PaletteImage {
  const uint8_t* indexes;
  png_uint_32 width;
  png_uint_32 height;
  png_color colours[256];
  int colourCount;
  png_uint_32 pixelsPerMetre;
};

// Keeps libpng's message in the string given as the error pointer, then jumps back to the setjmp
// in Write instead of returning.
void OnError(png_structp png, png_const_charp message) {
  auto* reason = static_cast<std::string*>(png_get_error_ptr(png));
  *reason = message;
  png_longjmp(png, 1);
}

// Warnings are ignored; they do not stop the write.
void OnWarning(png_structp, png_const_charp) {}

// libpng reports errors by jumping back here; this function holds only plain data.
bool Write(FILE* file, const PaletteImage* image, std::string* reason) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, reason, OnError, OnWarning);
  if (!png) {
    *reason = "cannot set up the PNG writer";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // The null test comes first, so setjmp is armed only once both structures exist; a later libpng
  // error lands here with a nonzero result and both are freed.
  if (!info || setjmp(png_jmpbuf(png))) {
    if (!info) *reason = "cannot set up the PNG writer";
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, image->width, image->height, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, image->colours, image->colourCount);
  // Resolution is recorded only when known; the caller turns a negative or zero vertical
  // resolution into 0.
  if (image->pixelsPerMetre > 0) {
    png_set_pHYs(png, info, image->pixelsPerMetre, image->pixelsPerMetre, PNG_RESOLUTION_METER);
  }
  png_write_info(png, info);
  for (png_uint_32 y = 0; y < image->height; ++y) {
    // At 8 bits per palette index each row is exactly width bytes of the buffer MapToPalette
    // built.
    png_write_row(png, image->indexes + size_t{y} * image->width);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool png_savePngFilePaletted(const char* path, HBITMAP bitmap, const RgbQuad* palette,
                             int32_t colourCount) {
  ClearLastError();
  if (!path || !palette) return Fail("png_savePngFilePaletted: missing argument");
  const std::string name = path;
  BitmapObject object;
  BitmapInfoHeader header;
  uint32_t firstColour = 0;
  if (!GetBitmapObject(bitmap, object) || !QueryBitmapHeader(bitmap, header, firstColour) ||
      object.bitsPixel != 32 || object.height <= 0 || !object.bits) {
    return Fail(name + ": no 32-bit working image to save");
  }
  // A PNG palette holds at most 256 entries, and the indexes are single bytes.
  if (colourCount < 1 || colourCount > 256) {
    return Fail(name + ": a paletted PNG needs 1 to 256 colours, not " + std::to_string(colourCount));
  }
  const std::vector<uint8_t> indexes = MapToPalette(static_cast<const uint32_t*>(object.bits),
                                                    object.width, object.height, palette, colourCount);
  PaletteImage image{indexes.data(), png_uint_32(object.width), png_uint_32(object.height), {},
                     colourCount, png_uint_32(header.yPelsPerMeter > 0 ? header.yPelsPerMeter : 0)};
  for (int32_t i = 0; i < colourCount; ++i) {
    image.colours[i] = png_color{palette[i].red, palette[i].green, palette[i].blue};
  }
  std::string reason;
  AtomicFile file;
  if (!file.Open(name, reason)) return Fail(reason);
  if (!Write(file.Stream(), &image, &reason)) return Fail(name + ": " + reason);
  if (!file.Commit(reason)) return Fail(reason);
  return true;
}
