// Windows bitmap files: loading any BMP into the 32-bit working image, a quick size probe, and
// writing 8-bit paletted, 24-bit and as-is files. Nothing here prints; every failure comes back
// as false with the reason in `error`, naming the file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dib_section.h"

// Reads the file into a new working image. On success the previous image in `working` (if any)
// is deleted and replaced, `pixels`, `width`, `height` and `resolution` (vertical pixels per
// metre, 0 when the file gives none) describe the new one, and the file's colour table is copied
// into `palette` (256 entries, fourth byte 0) with `colourCount` set to its length, or -1 when
// the file has none. On failure nothing is changed.
bool LoadBmpFile(const std::string& path, HBITMAP& working, uint32_t*& pixels, int32_t& width,
                 int32_t& height, RgbQuad* palette, int32_t& colourCount, int32_t& resolution,
                 std::string& error);

// Width x height of the file from its headers alone (saturated at UINT32_MAX); 0 on any failure.
uint32_t ProbeBmpSize(const std::string& path);

// Writes `bitmap` in its own depth. For 8 bits or fewer, a positive `colourCount` sets the length
// of the colour table written from `colours` (null: the bitmap's own table). A `resolution` of
// -1 keeps the bitmap's. The target is replaced only when the whole file was written.
bool SaveBitmapFile(const std::string& path, HBITMAP bitmap, int32_t colourCount,
                    const RgbQuad* colours, int32_t resolution, std::string& error);

// Writes the working image as an 8-bit paletted file. Colours missing from `palette` are
// appended while `colourCount` is below 256, so the palette and count may grow.
bool SaveBmp8(const std::string& path, HBITMAP working, int32_t& colourCount, RgbQuad* palette,
              int32_t resolution, std::string& error);

// Writes the working image as a 24-bit file.
bool SaveBmp24(const std::string& path, HBITMAP working, int32_t resolution, std::string& error);

// Writes the bitmap in its own format (the working image becomes a 32-bit file).
bool SaveBmpAsIs(const std::string& path, HBITMAP bitmap, int32_t resolution, std::string& error);
