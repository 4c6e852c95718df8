// Decoding BMP pixel data of every supported kind (1, 4, 8, 16, 24 and 32 bits per pixel,
// run-length coded 4- and 8-bit data, bit fields) into 32-bit bottom-up working-image pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "imageio/bmp/bmp_header.h"
#include "platform/dib_section.h"

// Bytes of uncompressed pixel data the image needs (the last row's padding may be missing);
// 0 for run-length data, whose length the headers cannot tell.
uint64_t BmpPixelBytesNeeded(const BmpInfo& info);

// Decodes `size` bytes of pixel data into `out`, width x height pixels with the bottom row first,
// which must start zeroed (pixels that run-length data skips stay black). `palette` holds 256
// entries. False with the reason when the data is short or breaks the coding's rules.
bool DecodeBmpPixels(const BmpInfo& info, const RgbQuad* palette, const uint8_t* data,
                     size_t size, uint32_t* out, std::string& error);
