// Outline extraction: the stage-1 tree, its chains and what they enclose.
#include <gtest/gtest.h>

#include <set>

#include "skarn/skarn.h"
#include "tree_checks.h"

namespace {

std::vector<Picture> allPictures() {
  std::vector<Picture> pictures = generatedPictures();
  for (Picture& p : trapPictures()) pictures.push_back(std::move(p));
  return pictures;
}

// Every region and hole chain is a closed chain on the lattice; regions run counter-clockwise
// and holes clockwise; region areas (outer minus holes) add up to the image; every region has
// a colour of the picture.
TEST(OutlineExtraction, ChainsAreClosedAndRegionsTileTheImage) {
  for (const Picture& picture : allPictures()) {
    SCOPED_TRACE(picture.name);
    const std::set<uint32_t> colours(picture.pixels.begin(), picture.pixels.end());
    PwCtree* tree = extractOutlines(picture);
    ASSERT_NE(tree, nullptr);
    EXPECT_NE(tree->isGroup, 0);
    EXPECT_EQ(tree->chainLength, 0);
    int64_t total = 0;
    for (PwCtreeCell* cell = tree->children; cell; cell = cell->next) {
      const PwCtree& region = *cell->record;
      ASSERT_EQ(chainProblem(region, picture.width, picture.height), "");
      EXPECT_EQ(region.isGroup, 0);
      EXPECT_EQ(region.pointCount, 0);
      const uint32_t colour = region.colour.blue | region.colour.green << 8 | region.colour.red << 16;
      EXPECT_TRUE(colours.count(colour)) << std::hex << colour;
      int64_t area = chainArea(region, picture.width);
      EXPECT_GT(area, 0) << "outer boundaries run counter-clockwise";
      for (PwCtreeCell* holeCell = region.children; holeCell; holeCell = holeCell->next) {
        const PwCtree& hole = *holeCell->record;
        ASSERT_EQ(chainProblem(hole, picture.width, picture.height), "");
        EXPECT_EQ(hole.children, nullptr);
        EXPECT_LT(chainArea(hole, picture.width), 0) << "holes run clockwise";
        area += chainArea(hole, picture.width);
      }
      EXPECT_GT(area, 0);
      total += area;
    }
    EXPECT_EQ(total, int64_t{picture.width} * picture.height);
    freeTree(tree);
  }
}

// Exact chains of small pictures pin down the lattice conventions: codes, start corners,
// directions, where holes start.
TEST(OutlineExtraction, SmallPicturesGiveExactChains) {
  struct Expected {
    int32_t start;
    std::vector<uint8_t> codes;
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> holes;
  };
  struct Case {
    Picture picture;
    std::vector<Expected> regions;
  };
  const Case cases[] = {
      {pictureFromRows("1 x 1", {"a"}), {{0, {0, 1, 2, 3}, {}}}},
      {pictureFromRows("2 x 1", {"ab"}), {{0, {0, 1, 2, 3}, {}}, {1, {0, 1, 2, 3}, {}}}},
      {pictureFromRows("ring", {"aaa", "aba", "aaa"}),
       {{0, {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}, {{6, {2, 1, 0, 3}}}}, {5, {0, 1, 2, 3}, {}}}},
      // A 2 x 2 crossing: the tie goes to 'a' (the smaller colour value), whose diagonal pair
      // is one region with an outline through the shared corner twice; the 'b' pixels stay apart.
      {pictureFromRows("crossing", {"ab", "ba"}),
       {{0, {0, 1, 2, 3}, {}}, {1, {0, 1, 2, 1, 2, 3, 0, 3}, {}}, {4, {0, 1, 2, 3}, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture.name);
    PwCtree* tree = extractOutlines(c.picture);
    ASSERT_NE(tree, nullptr);
    PwCtreeCell* cell = tree->children;
    for (const Expected& expected : c.regions) {
      ASSERT_NE(cell, nullptr);
      const PwCtree& region = *cell->record;
      EXPECT_EQ(region.chainStart, expected.start);
      EXPECT_EQ(std::vector<uint8_t>(region.chain, region.chain + region.chainLength), expected.codes);
      PwCtreeCell* holeCell = region.children;
      for (const auto& [start, codes] : expected.holes) {
        ASSERT_NE(holeCell, nullptr);
        EXPECT_EQ(holeCell->record->chainStart, start);
        EXPECT_EQ(std::vector<uint8_t>(holeCell->record->chain,
                                       holeCell->record->chain + holeCell->record->chainLength),
                  codes);
        holeCell = holeCell->next;
      }
      EXPECT_EQ(holeCell, nullptr);
      cell = cell->next;
    }
    EXPECT_EQ(cell, nullptr);
    freeTree(tree);
  }
}

// The handle holds its own copy: extracting twice, after the bitmap is gone, gives equal trees.
TEST(OutlineExtraction, HandleOutlivesTheBitmapAndCanBeReused) {
  const Picture picture = trapPictures().front();
  Bitmap bitmap = makeBitmap(picture);
  SkarnHandle handle = nullptr;
  ASSERT_TRUE(dtclup(&handle, bitmap.get(), 0, 0, false));
  bitmap.reset();
  PwCtree* first = skarn_createOutlines(handle, true, nullptr);
  PwCtree* second = skarn_createOutlines(handle, true, nullptr);
  dtDM(handle);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(paintTree(first, picture.width, picture.height),
            paintTree(second, picture.width, picture.height));
  freeTree(first);
  freeTree(second);
}

}  // namespace
