// Reducing a working image to an indexed one (column-major palette growth, full palettes,
// padded rows) and expanding it back.
#include <gtest/gtest.h>

#include <vector>

#include "dib_test_util.h"

namespace {

// Four colours that differ in their low three bytes, all with a zero fourth byte.
const uint32_t A = Bgr(10, 0, 0), B = Bgr(0, 20, 0), C = Bgr(0, 0, 30), D = Bgr(40, 40, 40);

// Holds a reduction's result. at(x, y) indexes the buffer as stored, so y = 0 is the bottom row,
// and stride is the padded row length in bytes.
struct Reduced {
  OwnedBitmap bitmap;
  uint8_t* pixels = nullptr;
  IndexedInfo info{};
  int64_t stride = 0;
  uint8_t at(int x, int y) const { return pixels[y * stride + x]; }
};

// The first n palette entries as words, for comparing whole palettes at once.
std::vector<uint32_t> Entries(const RgbQuad* palette, int n) {
  std::vector<uint32_t> words;
  for (int i = 0; i < n; ++i) words.push_back(Word(palette[i]));
  return words;
}

// Reduces at 2834 pixels per metre. The stride stays 0 when the reduction or the query fails.
Reduced Reduce(const OwnedBitmap& working, RgbQuad* palette, int32_t& count) {
  Reduced out;
  out.bitmap.reset(ReduceToIndexed(working.get(), palette, count, 2834, &out.pixels, &out.info));
  BitmapObject object;
  if (out.bitmap && GetBitmapObject(out.bitmap.get(), object)) out.stride = object.widthBytes;
  return out;
}

}  // namespace

// The scan runs x outer and y inner, starting at the bottom row. So A at (0,0) gets 0, C at (0,1)
// gets 1, B at (1,0) gets 2 and D at (1,1) gets 3. Entry 4 stays zero.
TEST(ReduceToIndexed, PaletteGrowsColumnByColumnFromBottomLeft) {
  // Bottom row first: row 0 = A B, row 1 = C D. Column order meets A, C, B, D.
  const uint32_t rows[] = {A, B, C, D};
  OwnedBitmap working = MakeWorking(2, 2, rows);
  RgbQuad palette[256] = {};
  int32_t count = 0;
  Reduced reduced = Reduce(working, palette, count);
  ASSERT_TRUE(reduced.bitmap);
  ASSERT_EQ(count, 4);
  EXPECT_EQ(Entries(palette, 5), (std::vector<uint32_t>{A, C, B, D, 0}));
  EXPECT_EQ(reduced.at(0, 0), 0);
  EXPECT_EQ(reduced.at(0, 1), 1);
  EXPECT_EQ(reduced.at(1, 0), 2);
  EXPECT_EQ(reduced.at(1, 1), 3);
}

// Bottom row A B C maps to 0 1 2 plus padding 0, and row C B A maps to 2 1 0 plus padding 0.
TEST(ReduceToIndexed, RowsArePaddedAndPaddingStaysZero) {
  // Width 3: stride 4, one padding byte per row.
  const uint32_t rows[] = {A, B, C, C, B, A};
  OwnedBitmap working = MakeWorking(3, 2, rows);
  RgbQuad palette[256] = {Quad(A), Quad(B), Quad(C)};
  int32_t count = 3;
  Reduced reduced = Reduce(working, palette, count);
  ASSERT_TRUE(reduced.bitmap);
  ASSERT_EQ(reduced.stride, 4);
  const uint8_t expected[8] = {0, 1, 2, 0, 2, 1, 0, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(reduced.pixels[i], expected[i]) << "byte " << i;
}

// When every colour is already in the palette, the indices point at existing entries: B at (0,0)
// is entry 2, A at (1,0) is entry 1. Nothing is appended.
TEST(ReduceToIndexed, PaletteHoldingEveryColourIsLeftUnchanged) {
  const uint32_t rows[] = {B, A, B, A};
  OwnedBitmap working = MakeWorking(2, 2, rows);
  RgbQuad palette[256] = {Quad(D), Quad(A), Quad(B)};
  int32_t count = 3;
  Reduced reduced = Reduce(working, palette, count);
  ASSERT_TRUE(reduced.bitmap);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(Entries(palette, 4), (std::vector<uint32_t>{D, A, B, 0}));
  EXPECT_EQ(reduced.at(0, 0), 2);
  EXPECT_EQ(reduced.at(1, 0), 1);
}

// -1 is treated as an empty palette. The first pixel is appended with its fourth byte of 77. The
// second pixel differs only in that byte, so it matches entry 0.
TEST(ReduceToIndexed, ComparesThreeBytesButAppendsAllFour) {
  const uint32_t rows[] = {Bgr(1, 2, 3, 77), Bgr(1, 2, 3, 0)};
  OwnedBitmap working = MakeWorking(2, 1, rows);
  RgbQuad palette[256] = {};
  int32_t count = -1;  // no palette yet, as after loading a true-colour file
  Reduced reduced = Reduce(working, palette, count);
  ASSERT_TRUE(reduced.bitmap);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(Word(palette[0]), Bgr(1, 2, 3, 77));
  EXPECT_EQ(reduced.at(1, 0), 0);
}

// The bitmap's own header and table reflect the palette as passed, with one entry, even though B
// is appended to the caller's palette and count becomes 2. info.colours[1] stays zero.
TEST(ReduceToIndexed, BitmapTableIsThePaletteBeforeGrowth) {
  const uint32_t rows[] = {A, B};
  OwnedBitmap working = MakeWorking(2, 1, rows);
  RgbQuad palette[256] = {Quad(A)};
  int32_t count = 1;
  Reduced reduced = Reduce(working, palette, count);
  ASSERT_TRUE(reduced.bitmap);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(reduced.info.header.clrUsed, 1u);
  EXPECT_EQ(Word(reduced.info.colours[1]), 0u);
  BitmapInfoHeader header;
  uint32_t firstColour = 0;
  ASSERT_TRUE(QueryBitmapHeader(reduced.bitmap.get(), header, firstColour));
  EXPECT_EQ(header.clrUsed, 1u);
}

TEST(ReduceToIndexed, FullPaletteGivesUnmatchedColoursThePreviousMatch) {
  // 130 x 2 = 260 distinct colours met column by column; then the colour at palette entry 7
  // and two new colours at the end of the last column.
  const int w = 132, h = 2;
  std::vector<uint32_t> rows(w * h);
  // Blue and green carry the low and high bytes of n, so colours stay distinct for every n used
  // here.
  auto colourOf = [](int n) { return Bgr(uint8_t(n), uint8_t(n >> 8), 200); };
  int n = 0;
  for (int x = 0; x < 130; ++x)
    for (int y = 0; y < h; ++y) rows[y * w + x] = colourOf(n++);
  rows[0 * w + 130] = Bgr(9, 9, 9);  // new: nothing matched yet in a full palette
  rows[1 * w + 130] = colourOf(7);   // matches entry 7
  rows[0 * w + 131] = Bgr(8, 8, 8);  // new: takes the previous match
  rows[1 * w + 131] = colourOf(300);
  OwnedBitmap working = MakeWorking(w, h, rows.data());
  RgbQuad palette[256] = {};
  int32_t count = 0;
  Reduced reduced = Reduce(working, palette, count);
  ASSERT_TRUE(reduced.bitmap);
  // The column-major order gives n = 2x + y. Colours 0 to 255 fill the palette, the last at
  // (127,1). After that, an unmatched colour reuses the index last assigned: 255 until colourOf(7)
  // at (130,1) matches entry 7, then 7 for the two new colours after it.
  ASSERT_EQ(count, 256);
  std::vector<uint32_t> firstMet;
  for (int i = 0; i < 256; ++i) firstMet.push_back(colourOf(i));
  EXPECT_EQ(Entries(palette, 256), firstMet);
  EXPECT_EQ(reduced.at(127, 1), 255);  // colour 255, the last one that fit
  EXPECT_EQ(reduced.at(128, 0), 255);  // colour 256: no match yet
  EXPECT_EQ(reduced.at(129, 1), 255);
  EXPECT_EQ(reduced.at(130, 0), 255);
  EXPECT_EQ(reduced.at(130, 1), 7);
  EXPECT_EQ(reduced.at(131, 0), 7);
  EXPECT_EQ(reduced.at(131, 1), 7);
}

// A null source resets the pixel pointer to null, and an indexed source is refused. A count of 257
// is refused and left unchanged.
TEST(ReduceToIndexed, RefusesMissingOrWrongSources) {
  RgbQuad palette[256] = {};
  int32_t count = 0;
  uint8_t* pixels = reinterpret_cast<uint8_t*>(1);
  EXPECT_EQ(ReduceToIndexed(nullptr, palette, count, 0, &pixels, nullptr), nullptr);
  EXPECT_EQ(pixels, nullptr);

  OwnedBitmap indexed(CreateIndexedBitmap(2, 2, 0, palette, 1, nullptr, nullptr));
  EXPECT_EQ(ReduceToIndexed(indexed.get(), palette, count, 0, &pixels, nullptr), nullptr);

  const uint32_t rows[] = {A};
  OwnedBitmap working = MakeWorking(1, 1, rows);
  count = 257;  // a count beyond the 256-entry palette
  EXPECT_EQ(ReduceToIndexed(working.get(), palette, count, 0, &pixels, nullptr), nullptr);
  EXPECT_EQ(count, 257);
}

// Fifteen pixels of width 5 pass through a padded indexed image and return word for word, since
// every fourth byte is 0. The expanded header reports 0 for resolution, not the 2834 given at
// reduction.
TEST(ExpandToWorking, InvertsReductionAndReportsSize) {
  const uint32_t rows[] = {A, B, C, D, A, B, C, D, A, B, C, D, A, B, C};
  OwnedBitmap working = MakeWorking(5, 3, rows);
  RgbQuad palette[256] = {};
  int32_t count = 0;
  Reduced reduced = Reduce(working, palette, count);
  ASSERT_TRUE(reduced.bitmap);

  uint32_t* pixels = nullptr;
  int32_t width = 0, height = 0;
  OwnedBitmap expanded(ExpandToWorking(reduced.bitmap.get(), palette, &pixels, &width, &height));
  ASSERT_TRUE(expanded);
  EXPECT_EQ(width, 5);
  EXPECT_EQ(height, 3);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(pixels[i], rows[i]) << i;
  BitmapInfoHeader header;
  uint32_t firstColour = 0;
  ASSERT_TRUE(QueryBitmapHeader(expanded.get(), header, firstColour));
  EXPECT_EQ(header.bitCount, 32);
  EXPECT_EQ(header.xPelsPerMeter, 0);
}

// A working image and a null handle are both refused, and width keeps its prior -1.
TEST(ExpandToWorking, RefusesNonIndexedSources) {
  RgbQuad palette[256] = {};
  uint32_t* pixels = nullptr;
  int32_t width = -1, height = -1;
  const uint32_t rows[] = {A};
  OwnedBitmap working = MakeWorking(1, 1, rows);
  EXPECT_EQ(ExpandToWorking(working.get(), palette, &pixels, &width, &height), nullptr);
  EXPECT_EQ(ExpandToWorking(nullptr, palette, &pixels, &width, &height), nullptr);
  EXPECT_EQ(pixels, nullptr);
  EXPECT_EQ(width, -1);
}
