// The library's C exports: argument checks, bitmap handles, the progress report of each call,
// and the boundary that turns allocation failures into a failed result.
#include <cstdint>

#include "halden/halden.h"
#include "halden/mapping.h"
#include "halden/palette.h"
#include "halden/parallel.h"
#include "halden/shaping.h"

namespace {

constexpr const char* ShapingTitle = "Shaping";
constexpr const char* PaletteTitle = "Color reduction";

// A boolean passed in a 32-bit argument: only its low byte counts.
bool lowByte(int32_t flag) { return (flag & 0xFF) != 0; }

bool validSize(int32_t width, int32_t height) {
  return width > 0 && height > 0 && int64_t{width} * height <= INT32_MAX;
}

// The pixels of a bottom-up 32-bit bitmap section.
struct SectionPixels {
  uint32_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};

bool readSection(HBITMAP bitmap, SectionPixels& out) {
  BitmapObject object;
  if (!GetBitmapObject(bitmap, object)) return false;
  if (object.bitsPixel != 32 || !object.bits || !validSize(object.width, object.height)) {
    return false;
  }
  out = {static_cast<uint32_t*>(object.bits), object.width, object.height};
  return true;
}

bool shape(uint32_t* pixels, int32_t width, int32_t height, int32_t sensitivity,
           int32_t showProgress) {
  if (!pixels || !validSize(width, height)) return false;
  try {
    halden::ProgressReport progress(lowByte(showProgress), ShapingTitle);
    return halden::shapeImage(pixels, width, height, sensitivity, progress,
                              halden::defaultWorkers(int64_t{width} * height));
  } catch (...) {  // out of memory above all; nothing may cross the C boundary
    return false;
  }
}

uint8_t findPalette(uint32_t* palette, int32_t mergeDistance, const uint32_t* pixels, int32_t width,
                    int32_t height, bool progressive, bool showProgress) {
  if (!palette || !pixels || !validSize(width, height)) return 0;
  try {
    halden::ProgressReport progress(showProgress, PaletteTitle);
    const int workers = halden::defaultWorkers(int64_t{width} * height);
    return static_cast<uint8_t>(halden::buildPalette(palette, mergeDistance, pixels, width, height,
                                                     progressive, progress, workers));
  } catch (...) {  // out of memory above all; nothing may cross the C boundary
    return 0;
  }
}

bool mapToPalette(uint32_t* pixels, int64_t pixelCount, const uint32_t* palette, int32_t count) {
  if (count < 0 || count > halden::MaxMappedColours) return false;
  if (count == 0) return true;
  if (!pixels || pixelCount <= 0 || !palette) return false;
  try {
    halden::mapColours(pixels, pixelCount, palette, count, halden::defaultWorkers(pixelCount));
    return true;
  } catch (...) {  // out of memory above all; nothing may cross the C boundary
    return false;
  }
}

}  // namespace

bool fxrt(uint32_t* pixels, int32_t width, int32_t height, int32_t /*ignored*/, int32_t sensitivity,
          int32_t showProgress) {
  return shape(pixels, width, height, sensitivity, showProgress);
}

bool fxrth(HBITMAP bitmap, int32_t sensitivity, int32_t showProgress) {
  SectionPixels section;
  if (!readSection(bitmap, section)) return false;
  return shape(section.pixels, section.width, section.height, sensitivity, showProgress);
}

uint8_t pk(uint32_t* palette, int32_t mergeDistance, const uint32_t* pixels, int32_t width,
           int32_t height, int32_t showProgress) {
  return findPalette(palette, mergeDistance, pixels, width, height, true, lowByte(showProgress));
}

uint8_t pkh(uint32_t* palette, int32_t mergeDistance, HBITMAP bitmap, int32_t order) {
  SectionPixels section;
  if (!readSection(bitmap, section)) return 0;
  return findPalette(palette, mergeDistance, section.pixels, section.width, section.height,
                     lowByte(order), false);
}

bool cr(uint32_t* pixels, int32_t pixelCount, const uint32_t* palette, int32_t count) {
  return mapToPalette(pixels, pixelCount, palette, count);
}

bool crh(HBITMAP bitmap, const uint32_t* palette, int32_t count) {
  SectionPixels section;
  if (!readSection(bitmap, section)) return false;
  return mapToPalette(section.pixels, int64_t{section.width} * section.height, palette, count);
}
