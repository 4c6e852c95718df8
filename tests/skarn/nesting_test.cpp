// Skarn's trees through the trace builder: crtr accepts every tree, every region ends up under
// the region that encloses it exactly once, and painting the tree gives back the picture.
#include <gtest/gtest.h>

#include "quenby/quenby.h"
#include "skarn/skarn.h"
#include "tree_checks.h"

namespace {

std::vector<uint32_t> coloursOf(const std::vector<uint32_t>& pixels) {
  std::vector<uint32_t> colours(pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) colours[i] = colourOf(pixels[i]);
  return colours;
}

// Paints the nested tree and reports the first pixel that comes out wrong.
void expectPaintsBack(PwCtree* tree, const Picture& picture) {
  const std::vector<uint32_t> painted = paintTree(tree, picture.width, picture.height);
  const std::vector<uint32_t> expected = coloursOf(picture.pixels);
  for (size_t i = 0; i < painted.size(); ++i) {
    if (painted[i] != expected[i]) {
      ADD_FAILURE() << "pixel (" << i % picture.width << ", " << i / picture.width << ") painted "
                    << std::hex << painted[i] << ", picture has " << expected[i];
      return;
    }
  }
}

void checkNesting(const Picture& picture) {
  SCOPED_TRACE(picture.name);
  PwCtree* tree = extractOutlines(picture);
  ASSERT_NE(tree, nullptr);
  ASSERT_TRUE(crtr(tree, picture.width, picture.height));
  EXPECT_EQ(countRepeatedRecords(tree), 0);
  expectPaintsBack(tree, picture);
  freeTree(tree);
}

TEST(Nesting, GeneratedPicturesPaintBack) {
  for (const Picture& picture : generatedPictures()) checkNesting(picture);
}

TEST(Nesting, TrapPicturesPaintBack) {
  for (const Picture& picture : trapPictures()) checkNesting(picture);
}

// A region that meets its enclosing region only at a corner must hang inside it, not at the
// top level where the enclosing region would paint over it.
TEST(Nesting, CornerContactHangsUnderTheRegionAround) {
  const Picture picture = trapPictures().front();
  PwCtree* tree = extractOutlines(picture);
  ASSERT_NE(tree, nullptr);
  ASSERT_TRUE(crtr(tree, picture.width, picture.height));
  int topLevel = 0;
  for (PwCtreeCell* cell = tree->children; cell; cell = cell->next) topLevel += cell->record ? 1 : 0;
  EXPECT_EQ(topLevel, 1) << "only the frame lies at the top";
  freeTree(tree);
}

// The pipeline's path: clean a picture, extract, release the handle, nest, free.
TEST(Nesting, CleanExtractNestAndFree) {
  for (const Picture& picture : cleanupPictures()) {
    SCOPED_TRACE(picture.name);
    Picture cleaned;
    PwCtree* tree = cleanAndExtract(picture, 3, 40, true, &cleaned);
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(crtr(tree, picture.width, picture.height));
    EXPECT_EQ(countRepeatedRecords(tree), 0);
    expectPaintsBack(tree, cleaned);
    freeTree(tree);
  }
}

}  // namespace
