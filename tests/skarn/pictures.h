// Test pictures for Skarn: generated families, pictures built to hit nesting traps, and the
// helpers that move them in and out of working bitmaps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dib_section.h"

// A picture in storage order (row 0 at the bottom), 32-bit pixels blue | green << 8 | red << 16,
// fourth byte in the top 8 bits.
struct Picture {
  std::string name;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
};

// Rows given top row first, one character per pixel; each distinct character gets its own
// colour from a fixed table.
Picture pictureFromRows(const std::string& name, const std::vector<std::string>& rows);

// A few hundred small pictures: noise in 2 to 5 colours, blobs, nested rings with diagonal
// gaps, thin crossing diagonal lines, checkerboards, one-pixel-wide and one-pixel-high strips
// and a single pixel. Deterministic.
std::vector<Picture> generatedPictures();

// Hand-made pictures aimed at the nesting traps: corner-only contacts, 2 x 2 crossings, rings
// closed only through a corner, rings nested three deep.
std::vector<Picture> trapPictures();

// Noise pictures with many colours, some close to each other, for cleanup.
std::vector<Picture> cleanupPictures();

struct BitmapDeleter {
  void operator()(DibSection* bitmap) const { DeleteBitmap(bitmap); }
};
using Bitmap = std::unique_ptr<DibSection, BitmapDeleter>;

// A 32-bit bottom-up section holding the picture, or one of another depth (zeroed).
Bitmap makeBitmap(const Picture& picture);
Bitmap makeBitmap(int32_t width, int32_t height, uint16_t bitCount);
// The picture's pixels as they are now in the bitmap.
std::vector<uint32_t> bitmapPixels(const Bitmap& bitmap, const Picture& shape);

// Blue, green and red only.
inline uint32_t colourOf(uint32_t pixel) { return pixel & 0x00FFFFFFu; }
// 2 |d blue| + 4 |d green| + 3 |d red|
int32_t colourDistance(uint32_t a, uint32_t b);
