// Test pictures for Skarn.
#include "pictures.h"

#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// Ten colours that the generators pick by position; pictureFromRows hands them out in turn and
// wraps after the tenth.
constexpr uint32_t Palette[] = {0x102030, 0xF0E0D0, 0x00FF00, 0x0000FF, 0xFF0000,
                                0x808080, 0x204060, 0xFFFFFF, 0x000000, 0x7F3F1F};

// A small deterministic generator (splitmix64), so pictures are the same on every library.
class Random {
 public:
  // The seed alone fixes every value that follows, so one seed always gives the same sequence of
  // pictures.
  explicit Random(uint64_t seed) : state_(seed) {}
  // Reduces the next 64-bit value modulo n, giving 0 to n - 1.
  uint32_t below(uint32_t n) { return static_cast<uint32_t>(next() % n); }
  // Both ends are included: between(1, 24) asks below(24) for 0..23 and shifts it to 1..24.
  int32_t between(int32_t lo, int32_t hi) { return lo + static_cast<int32_t>(below(hi - lo + 1)); }

 private:
  uint64_t next() {
    // Each call advances the state by a fixed step; the shifts and multiplies below only mix a
    // copy into the output and leave the state alone.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  uint64_t state_;
};

// Every pixel starts as colour; width is widened to size_t before the multiply.
Picture blank(std::string name, int32_t width, int32_t height, uint32_t colour) {
  return Picture{std::move(name), width, height,
                 std::vector<uint32_t>(static_cast<size_t>(width) * height, colour)};
}

// Writes outside the picture are dropped, which lets the shape generators draw past the edges
// without clipping first.
void put(Picture& p, int32_t x, int32_t y, uint32_t colour) {
  if (x >= 0 && y >= 0 && x < p.width && y < p.height) p.pixels[static_cast<size_t>(y) * p.width + x] = colour;
}

Picture noise(Random& random, int index) {
  const int32_t w = random.between(1, 24), h = random.between(1, 24);
  // Only the first `colours` entries of Palette are drawn from, so a noise picture has at most 2
  // to 5 colours.
  const uint32_t colours = random.between(2, 5);
  Picture p = blank("noise" + std::to_string(index), w, h, 0);
  for (uint32_t& pixel : p.pixels) pixel = Palette[random.below(colours)];
  return p;
}

Picture blobs(Random& random, int index) {
  // The background is Palette[0] and blob colours come from Palette[0..3], so some blobs match the
  // background and vanish into it.
  Picture p = blank("blobs" + std::to_string(index), random.between(8, 40), random.between(8, 40),
                    Palette[0]);
  for (int n = random.between(2, 12); n > 0; --n) {
    // Centres can lie one past the last column or row; put discards the part of a blob that falls
    // outside.
    const int32_t cx = random.between(0, p.width), cy = random.between(0, p.height);
    const int32_t r = random.between(1, 8);
    const uint32_t colour = Palette[random.below(4)];
    // Half the blobs are filled squares of side 2r + 1, the rest discs of the pixels within
    // distance r of the centre.
    const bool disc = random.below(2) == 0;
    for (int32_t y = cy - r; y <= cy + r; ++y)
      for (int32_t x = cx - r; x <= cx + r; ++x)
        if (!disc || (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) put(p, x, y, colour);
  }
  return p;
}

// Concentric square rings of alternating colours; some rings lose a corner pixel so that they
// close only diagonally, and some get gaps.
Picture rings(Random& random, int index) {
  const int32_t size = random.between(7, 30);
  // Height exceeds width by 0 to 3 rows while the rings fill a size x size square, so any extra
  // top rows stay background.
  Picture p = blank("rings" + std::to_string(index), size, size + random.between(0, 3), Palette[0]);
  const uint32_t colours = random.between(2, 4);
  // Rings advance by 1 or 2, so neighbouring rings sometimes touch and sometimes have a background
  // ring between them.
  for (int32_t ring = 1; 2 * ring < size; ring += random.between(1, 2)) {
    // The index ring % colours + ring % 2 lies in 0..4; with colours 2, ring 1 gives Palette[2]
    // and ring 2 gives Palette[0], the background.
    const uint32_t colour = Palette[ring % colours + (ring % 2)];
    for (int32_t i = ring; i < size - ring; ++i) {
      put(p, i, ring, colour);
      put(p, i, size - 1 - ring, colour);
      put(p, ring, i, colour);
      put(p, size - 1 - ring, i, colour);
    }
    if (random.below(2)) put(p, ring, ring, Palette[0]);  // the corner closes diagonally
    // The opposite corner is sometimes recoloured with Palette[5].
    if (random.below(3) == 0) put(p, size - 1 - ring, size - 1 - ring, Palette[5]);
    // Sometimes a background gap in the middle of the ring's bottom side.
    if (random.below(4) == 0) put(p, size / 2, ring, Palette[0]);
  }
  return p;
}

// Thin lines in both diagonal directions crossing each other and a background.
Picture diagonals(Random& random, int index) {
  Picture p = blank("diagonals" + std::to_string(index), random.between(5, 32), random.between(5, 32),
                    Palette[1]);
  for (int n = random.between(1, 6); n > 0; --n) {
    // Lines start up to 10 columns left of the picture, so some enter from the left edge; 40 steps
    // always carry a line out through the top, bottom or right.
    const int32_t x0 = random.between(-10, p.width), y0 = random.between(0, p.height - 1);
    const int32_t dir = random.below(2) ? 1 : -1;
    // Line colours come from Palette[2..4], never the background Palette[1].
    const uint32_t colour = Palette[2 + random.below(3)];
    for (int32_t t = 0; t < 40; ++t) put(p, x0 + t, y0 + dir * t, colour);
  }
  return p;
}

Picture checkerboard(Random& random, int index) {
  // Cells are 1 or 2 pixels: with cell 2, pixel (3, 0) has (1 + 0) % 2 = 1 and takes a.
  const int32_t cell = random.between(1, 2);
  Picture p = blank("checker" + std::to_string(index), random.between(2, 20), random.between(2, 20), 0);
  // a comes from Palette[0..2] and b from Palette[3..5], so the two cell colours always differ.
  const uint32_t a = Palette[random.below(3)], b = Palette[3 + random.below(3)];
  for (int32_t y = 0; y < p.height; ++y)
    for (int32_t x = 0; x < p.width; ++x) put(p, x, y, ((x / cell + y / cell) % 2) ? a : b);
  // Up to three stray pixels of Palette[7] break the pattern.
  for (int n = random.between(0, 3); n > 0; --n)
    put(p, random.between(0, p.width - 1), random.between(0, p.height - 1), Palette[7]);
  return p;
}

Picture strip(Random& random, int index) {
  const int32_t length = random.between(1, 30);
  // Even indices give one-pixel-high rows, odd ones one-pixel-wide columns.
  const bool wide = index % 2 == 0;
  Picture p = blank("strip" + std::to_string(index), wide ? length : 1, wide ? 1 : length, 0);
  for (uint32_t& pixel : p.pixels) pixel = Palette[random.below(3)];
  return p;
}

}  // namespace

int32_t colourDistance(uint32_t a, uint32_t b) {
  auto channel = [&](int shift) {
    return std::abs(static_cast<int32_t>((a >> shift) & 0xFF) - static_cast<int32_t>((b >> shift) & 0xFF));
  };
  // Worked example: a 0x000000 and b 0x010203 differ by 3 in blue, 2 in green and 1 in red, so 2*3
  // + 4*2 + 3*1 = 17.
  return 2 * channel(0) + 4 * channel(8) + 3 * channel(16);
}

// Needs at least one row and every row at least as long as the first, since width comes from
// rows.front() and is read in each row.
Picture pictureFromRows(const std::string& name, const std::vector<std::string>& rows) {
  const auto height = static_cast<int32_t>(rows.size());
  const auto width = static_cast<int32_t>(rows.front().size());
  Picture p = blank(name, width, height, 0);
  std::map<char, uint32_t> colours;
  for (int32_t row = 0; row < height; ++row) {
    for (int32_t x = 0; x < width; ++x) {
      const char key = rows[row][x];
      // The value is computed before insertion, so the first new character gets Palette[0], the
      // next Palette[1], in top-left reading order; a character seen before keeps its colour.
      auto [it, added] = colours.try_emplace(key, Palette[colours.size() % std::size(Palette)]);
      // The first row given is the top, so it lands in storage row height - 1.
      put(p, x, height - 1 - row, it->second);
    }
  }
  return p;
}

std::vector<Picture> generatedPictures() {
  // One generator feeds every family in turn, so changing a count, the order of the loops or the
  // draws inside a generator changes every later picture.
  Random random(20261212);
  std::vector<Picture> pictures;
  for (int i = 0; i < 120; ++i) pictures.push_back(noise(random, i));
  for (int i = 0; i < 50; ++i) pictures.push_back(blobs(random, i));
  for (int i = 0; i < 40; ++i) pictures.push_back(rings(random, i));
  for (int i = 0; i < 40; ++i) pictures.push_back(diagonals(random, i));
  for (int i = 0; i < 20; ++i) pictures.push_back(checkerboard(random, i));
  for (int i = 0; i < 20; ++i) pictures.push_back(strip(random, i));
  // 120 + 50 + 40 + 40 + 20 + 20 generated pictures plus this one make 291.
  pictures.push_back(blank("single pixel", 1, 1, Palette[3]));
  return pictures;
}

// Letters get colours by first appearance, so in each picture the top-left letter gets Palette[0].
std::vector<Picture> trapPictures() {
  return {
      // 'c' meets the frame only at a corner and shares sides with 'b' alone.
      pictureFromRows("corner contact", {"aaaaaaa", "aaabbba", "abbcbba", "abbbbba", "aaaaaaa"}),
      pictureFromRows("corner contact, two inside",
                      {"aaaaaaa", "aabbbaa", "abcbdba", "abbbbba", "aaaaaaa"}),
      // 2 x 2 crossings inside a hole and against the frame.
      pictureFromRows("crossing in hole", {"cccc", "cabc", "cbac", "cccc"}),
      pictureFromRows("crossings in a row", {"aaaaaaa", "abcbcba", "acbcbca", "aaaaaaa"}),
      pictureFromRows("crossing with frame", {"aaaaa", "abaaa", "aabaa", "aaaaa"}),
      // Rings whose corners close only diagonally, against the crossing colour.
      pictureFromRows("ring closed diagonally",
                      {"bbbbbbb", "baaaabb", "babbbab", "babbbab", "bbaaaab", "bbbbbbb"}),
      pictureFromRows("diamond ring", {"bbbbbbb", "bbbabbb", "bbabcbb", "babcbab", "bbabcbb",
                                       "bbbabbb", "bbbbbbb"}),
      pictureFromRows("ring with diagonal gap",
                      {"ccccccc", "caaaaac", "cabbbac", "cabdbac", "cabbbcc", "caaacac", "ccccccc"}),
      // Three rings deep, once with full rings and once closed through corners.
      pictureFromRows("nested three deep",
                      {"aaaaaaaaa", "abbbbbbba", "abcccccba", "abcdddcba", "abcdadcba",
                       "abcdddcba", "abcccccba", "abbbbbbba", "aaaaaaaaa"}),
      pictureFromRows("nested three deep, diagonal corners",
                      {"aaaaaaaaa", "aabbbbbaa", "abacccaba", "abcadacba", "abcdadcba",
                       "abcadacba", "abacccaba", "aabbbbbaa", "aaaaaaaaa"}),
      pictureFromRows("checker in frame", {"aaaaaa", "abcbca", "acbcba", "abcbca", "aaaaaa"}),
  };
}

std::vector<Picture> cleanupPictures() {
  // A seed of its own keeps these pictures independent of generatedPictures.
  Random random(77);
  std::vector<Picture> pictures;
  for (int i = 0; i < 60; ++i) {
    Picture p = blank("cleanup" + std::to_string(i), random.between(1, 30), random.between(1, 30), 0);
    // A few base colours and near copies of them, in patches with speckles.
    uint32_t colours[6];
    for (uint32_t& c : colours) c = random.below(0x1000000);
    // Each near copy flips only the low three bits of blue and of green of a base colour, so its
    // colourDistance to the base is at most 2*7 + 4*7 = 42.
    for (int k = 3; k < 6; ++k) colours[k] = colours[k - 3] ^ random.below(8) ^ (random.below(8) << 8);
    const int32_t patch = random.between(1, 6);
    for (int32_t y = 0; y < p.height; ++y)
      for (int32_t x = 0; x < p.width; ++x) {
        // Patches cycle through the six colours: with patch 2, pixel (4, 2) gets (2*7 + 1*3) % 6 =
        // 5.
        const uint32_t base = ((x / patch) * 7 + (y / patch) * 3) % 6;
        // About one pixel in five takes any of the six colours instead, making speckles.
        const uint32_t c = random.below(5) == 0 ? colours[random.below(6)] : colours[base];
        // A random fourth byte on top; comparisons that should ignore it go through colourOf.
        put(p, x, y, c | (random.below(256) << 24));
      }
    pictures.push_back(std::move(p));
  }
  return pictures;
}

Bitmap makeBitmap(int32_t width, int32_t height, uint16_t bitCount) {
  BitmapInfoHeader header;
  header.width = width;
  header.height = height;
  header.bitCount = bitCount;
  // Only width, height and depth are set; the other header fields keep their defaults.
  return Bitmap(CreateDibSection(header, nullptr, nullptr));
}

Bitmap makeBitmap(const Picture& picture) {
  Bitmap bitmap = makeBitmap(picture.width, picture.height, 32);
  BitmapObject object;
  GetBitmapObject(bitmap.get(), object);
  // Copies width*height 32-bit pixels in one block, relying on the section's rows lying back to
  // back in the picture's bottom-up order.
  std::memcpy(object.bits, picture.pixels.data(), picture.pixels.size() * 4);
  return bitmap;
}

std::vector<uint32_t> bitmapPixels(const Bitmap& bitmap, const Picture& shape) {
  BitmapObject object;
  GetBitmapObject(bitmap.get(), object);
  // shape supplies only the pixel count; the bitmap has to be a 32-bit section at least that
  // large.
  std::vector<uint32_t> pixels(shape.pixels.size());
  std::memcpy(pixels.data(), object.bits, pixels.size() * 4);
  return pixels;
}
