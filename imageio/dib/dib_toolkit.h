// The two in-memory image forms (32-bit working image, 8-bit indexed image) and the functions
// that create, convert, query and resample them. Handles returned are owned by the caller.
#pragma once

#include <cstdint>

#include "platform/dib_section.h"

// The indexed image's information block: the header and room for 256 colours.
struct IndexedInfo {
  BitmapInfoHeader header;
  RgbQuad colours[256];
};

HBITMAP CreateWorkingBitmap(int32_t width, int32_t height, int32_t resolution, uint32_t** pixels);
HBITMAP CreateIndexedBitmap(int32_t width, int32_t height, int32_t resolution,
                            const RgbQuad* colours, int32_t colourCount, uint8_t** pixels,
                            IndexedInfo* info);
HBITMAP ReduceToIndexed(HBITMAP working, RgbQuad* palette, int32_t& colourCount,
                        int32_t resolution, uint8_t** pixels, IndexedInfo* info);
HBITMAP ExpandToWorking(HBITMAP indexed, const RgbQuad* palette, uint32_t** pixels,
                        int32_t* width, int32_t* height);
bool SetIndexedColours(HBITMAP indexed, const RgbQuad* colours, int32_t count);
HBITMAP ConvertTo24(HBITMAP working);
bool QueryBitmapHeader(HBITMAP bitmap, BitmapInfoHeader& header, uint32_t& firstColourWord);
bool ResampleImage(HBITMAP& bitmap, uint32_t*& pixels, int32_t& width, int32_t& height,
                   int32_t& resolution, int32_t newWidth, int32_t newHeight);
int32_t ColourDistance(RgbQuad a, RgbQuad b);
