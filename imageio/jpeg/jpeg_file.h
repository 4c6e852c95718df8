// JPEG files through libjpeg (version 6 interface): reading into a packed RGB buffer and writing
// from one, and the conversions between that buffer and the 32-bit working image. Nothing here
// prints; libjpeg's own message for a failure comes back in `error`, after the file's name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dib_section.h"

// Reads the file. On success `width`, `height` and `resolution` (pixels per metre from the JFIF
// density; a density of 0 counts as 300 dots per inch) are set and, unless `sizeOnly`, `rgb`
// holds width x height pixels of red, green, blue, top row first. Grey files come out with equal
// red, green and blue; CMYK and YCCK files are converted to RGB. On failure width and height are
// 0 and `rgb` is empty.
bool ReadJpegFile(const std::string& path, int32_t& width, int32_t& height, int32_t& resolution,
                  bool sizeOnly, std::vector<uint8_t>& rgb, std::string& error);

// Writes `rgb` (width x height pixels of red, green, blue, top row first) as a three-component
// RGB file when `colour` is set, else as a one-component grey file, at `quality` (1 to 100) with
// the resolution stored as a density in dots per inch. The target is replaced only when the whole
// file was written.
bool WriteJpegFile(const std::string& path, const uint8_t* rgb, int32_t width, int32_t height,
                   bool colour, int quality, int32_t resolution, std::string& error);

// Loads the file into a new working image (fourth bytes 0, no palette: colourCount -1). A
// resolution under 283 pixels per metre becomes 2834. The previous image in `working` is deleted
// and replaced only on success; on failure nothing is changed.
bool LoadJpegImage(const std::string& path, HBITMAP& working, uint32_t*& pixels, int32_t& width,
                   int32_t& height, int32_t& resolution, int32_t& colourCount, std::string& error);

// Saves the working image as a colour JPEG of quality 100 at `resolution`.
bool SaveJpegImage(const std::string& path, HBITMAP working, int32_t resolution,
                   std::string& error);
