// Cleanup: speckle removal and merging of close colours in the working bitmap.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "skarn/skarn.h"
#include "tree_checks.h"

namespace {

// Areas of the regions of a picture, from its outline tree (outer area minus holes).
std::vector<int64_t> regionAreas(const Picture& picture) {
  PwCtree* tree = extractOutlines(picture);
  std::vector<int64_t> areas;
  for (PwCtreeCell* cell = tree ? tree->children : nullptr; cell; cell = cell->next) {
    int64_t area = chainArea(*cell->record, picture.width);
    for (PwCtreeCell* hole = cell->record->children; hole; hole = hole->next)
      area += chainArea(*hole->record, picture.width);
    areas.push_back(area);
  }
  freeTree(tree);
  return areas;
}

Picture cleaned(const Picture& picture, int32_t speckleSize, int32_t colourDistance) {
  Bitmap bitmap = makeBitmap(picture);
  SkarnHandle handle = nullptr;
  EXPECT_TRUE(dtclup(&handle, bitmap.get(), speckleSize, colourDistance, true));
  EXPECT_NE(handle, nullptr);
  dtDM(handle);
  Picture result = picture;
  result.pixels = bitmapPixels(bitmap, picture);
  return result;
}

// After cleanup: no region of at most speckleSize pixels unless it is the only one; no two
// side-by-side pixels of different colours within the distance; only colours that were there
// before; every pixel keeps its fourth byte.
TEST(Cleanup, CleanedPicturesKeepTheirPromises) {
  const struct {
    int32_t speckleSize;
    int32_t colourDistance;
  } settings[] = {{1, 0}, {3, 0}, {0, 30}, {4, 40}, {10, 200}, {2, 2000}};
  for (const auto& setting : settings) {
    for (const Picture& picture : cleanupPictures()) {
      SCOPED_TRACE(picture.name + " speckle " + std::to_string(setting.speckleSize) + " distance " +
                   std::to_string(setting.colourDistance));
      const Picture after = cleaned(picture, setting.speckleSize, setting.colourDistance);
      std::set<uint32_t> before;
      for (uint32_t pixel : picture.pixels) before.insert(colourOf(pixel));
      for (size_t i = 0; i < after.pixels.size(); ++i) {
        ASSERT_TRUE(before.count(colourOf(after.pixels[i]))) << "invented colour at " << i;
        ASSERT_EQ(after.pixels[i] >> 24, picture.pixels[i] >> 24) << "fourth byte at " << i;
      }
      const size_t w = static_cast<size_t>(after.width);
      for (size_t i = 0; i < after.pixels.size(); ++i) {
        const uint32_t c = colourOf(after.pixels[i]);
        for (size_t j : {i % w + 1 < w ? i + 1 : i, i + w < after.pixels.size() ? i + w : i}) {
          const uint32_t d = colourOf(after.pixels[j]);
          if (d != c) {
            ASSERT_GT(colourDistance(c, d), setting.colourDistance) << "pixels " << i << ", " << j;
          }
        }
      }
      const std::vector<int64_t> areas = regionAreas(after);
      if (areas.size() > 1) {
        for (int64_t area : areas) ASSERT_GT(area, setting.speckleSize);
      }
    }
  }
}

TEST(Cleanup, NoCleaningChangesNoByte) {
  for (const Picture& picture : cleanupPictures()) {
    SCOPED_TRACE(picture.name);
    Bitmap bitmap = makeBitmap(picture);
    SkarnHandle handle = nullptr;
    ASSERT_TRUE(dtclup(&handle, bitmap.get(), 0, 0, false));
    EXPECT_NE(handle, nullptr);
    EXPECT_EQ(bitmapPixels(bitmap, picture), picture.pixels);
    dtDM(handle);
  }
}

// Without changeImage the cleaning reaches the outlines but not the bitmap.
TEST(Cleanup, WithoutChangeImageOnlyTheOutlinesAreCleaned) {
  const Picture picture = pictureFromRows("speckle", {"aaaa", "abaa", "aaaa"});
  Picture after;
  PwCtree* tree = cleanAndExtract(picture, 1, 0, false, &after);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(after.pixels, picture.pixels);
  ASSERT_NE(tree->children, nullptr);
  EXPECT_EQ(tree->children->next, nullptr) << "one region left";
  freeTree(tree);
}

// The picture's rows again, each colour named by its character in `rows`.
std::vector<std::string> asRows(const Picture& picture, const std::vector<std::string>& rows) {
  const Picture named = pictureFromRows("", rows);
  std::map<uint32_t, char> nameOf;
  for (int32_t y = 0; y < named.height; ++y)
    for (int32_t x = 0; x < named.width; ++x)
      nameOf[named.pixels[static_cast<size_t>(y) * named.width + x]] = rows[named.height - 1 - y][x];
  std::vector<std::string> result;
  for (int32_t y = picture.height - 1; y >= 0; --y) {
    std::string row;
    for (int32_t x = 0; x < picture.width; ++x) {
      const auto it = nameOf.find(picture.pixels[static_cast<size_t>(y) * picture.width + x]);
      row += it == nameOf.end() ? '?' : it->second;
    }
    result.push_back(row);
  }
  return result;
}

// Which neighbour a speckle joins.
TEST(Cleanup, SpecklesJoinTheNeighbourWithTheLongestBorder) {
  const struct Case {
    const char* name;
    std::vector<std::string> rows;
    int32_t speckleSize;
    std::vector<std::string> expected;
  } cases[] = {
      {"longest border", {"aaab", "aacb", "aaab"}, 1, {"aaab", "aaab", "aaab"}},
      {"longest border over the larger region", {"abbb", "acbb", "abbb", "aaaa"}, 1,
       {"abbb", "abbb", "abbb", "aaaa"}},
      {"speckles up to the size", {"aaaaaa", "abbaca", "aaaaaa"}, 2, {"aaaaaa", "aaaaaa", "aaaaaa"}},
      {"larger regions stay", {"aaaaaa", "abbaca", "aaaaaa"}, 1, {"aaaaaa", "abbaaa", "aaaaaa"}},
      // b joins c (three sides of border against one), and c, still no larger than 6, joins a.
      {"a merged speckle still too small goes again", {"aaaaa", "acbca", "accca", "aaaaa"}, 6,
       {"aaaaa", "aaaaa", "aaaaa", "aaaaa"}},
      {"a picture of one region stays", {"aa", "aa"}, 10, {"aa", "aa"}},
      {"a diagonal line is one region", {"baaa", "abaa", "aaba", "aaab"}, 3,
       {"baaa", "abaa", "aaba", "aaab"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(asRows(cleaned(pictureFromRows("", c.rows), c.speckleSize, 0), c.rows), c.expected);
  }
}

// Close colours merge into the colour of the larger region; a chain of close colours ends in
// one colour that was already there.
TEST(Cleanup, CloseColoursTakeTheLargerRegionsColour) {
  const uint32_t dark = 0x101010, near = 0x121212, nearer = 0x141414, far = 0x808080;
  // distance(dark, near) = 18, distance(near, nearer) = 18, distance(dark, nearer) = 36
  const struct Case {
    const char* name;
    std::vector<uint32_t> row;
    int32_t colourDistance;
    std::vector<uint32_t> expected;
  } cases[] = {
      {"larger colour wins", {dark, dark, near, near, near}, 18, {near, near, near, near, near}},
      {"beyond the distance", {dark, dark, near, near, near}, 17, {dark, dark, near, near, near}},
      {"chain of close colours", {dark, near, near, nearer, nearer, nearer, nearer}, 18,
       {nearer, nearer, nearer, nearer, nearer, nearer, nearer}},
      {"far colour stays", {dark, dark, far, near}, 20, {dark, dark, far, near}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture picture{c.name, static_cast<int32_t>(c.row.size()), 1, c.row};
    EXPECT_EQ(cleaned(picture, 0, c.colourDistance).pixels, c.expected);
  }
}

// A handle that holds an earlier state is replaced (the old state is released: ASan checks).
TEST(Cleanup, ReplacesAnEarlierHandle) {
  const Picture picture = pictureFromRows("", {"ab", "ba"});
  Bitmap bitmap = makeBitmap(picture);
  SkarnHandle handle = nullptr;
  ASSERT_TRUE(dtclup(&handle, bitmap.get(), 0, 0, false));
  const SkarnHandle first = handle;
  ASSERT_TRUE(dtclup(&handle, bitmap.get(), 1, 0, true));
  EXPECT_NE(handle, nullptr);
  EXPECT_NE(handle, first);
  dtDM(handle);
}

}  // namespace
