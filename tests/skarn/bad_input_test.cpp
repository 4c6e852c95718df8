// Bad input to cleanup and extraction, and the smallest picture.
#include <gtest/gtest.h>

#include "skarn/skarn.h"
#include "tree_checks.h"

namespace {

TEST(SkarnBadInput, CleanupRefusesWhatIsNotAWorkingImage) {
  const struct {
    const char* name;
    int32_t width, height;
    uint16_t bitCount;
  } cases[] = {{"8-bit", 4, 4, 8}, {"24-bit", 4, 4, 24}, {"1-bit", 8, 2, 1}, {"top-down 32-bit", 4, -4, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap bitmap = makeBitmap(c.width, c.height, c.bitCount);
    ASSERT_NE(bitmap, nullptr);
    SkarnHandle handle = nullptr;
    EXPECT_FALSE(dtclup(&handle, bitmap.get(), 2, 10, true));
    // A refused call must leave the handle null, not half-built.
    EXPECT_EQ(handle, nullptr);
  }
  SkarnHandle handle = nullptr;
  // A null bitmap is refused, and so is a null handle pointer even when the bitmap is valid.
  EXPECT_FALSE(dtclup(&handle, nullptr, 0, 0, false));
  const Picture picture = pictureFromRows("", {"ab"});
  Bitmap bitmap = makeBitmap(picture);
  EXPECT_FALSE(dtclup(nullptr, bitmap.get(), 0, 0, false));
}

TEST(SkarnBadInput, FailedCleanupKeepsTheEarlierHandle) {
  const Picture picture = pictureFromRows("", {"ab"});
  Bitmap bitmap = makeBitmap(picture);
  SkarnHandle handle = nullptr;
  ASSERT_TRUE(dtclup(&handle, bitmap.get(), 0, 0, false));
  const SkarnHandle earlier = handle;
  Bitmap indexed = makeBitmap(2, 1, 8);
  EXPECT_FALSE(dtclup(&handle, indexed.get(), 0, 0, false));
  // The failed call must not free or replace the earlier handle, so the test still owns it and
  // releases it here.
  EXPECT_EQ(handle, earlier);
  dtDM(handle);
}

TEST(SkarnBadInput, ExtractionWithoutAHandleGivesNoTree) {
  EXPECT_EQ(skarn_createOutlines(nullptr, true, nullptr), nullptr);
  // dtDM must accept a null handle without harm.
  dtDM(nullptr);
}

TEST(SkarnBadInput, OnePixelPictureGoesThroughEveryCall) {
  const Picture picture = pictureFromRows("", {"a"});
  Picture after;
  PwCtree* tree = cleanAndExtract(picture, 5, 100, true, &after);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(after.pixels, picture.pixels);
  ASSERT_NE(tree->children, nullptr);
  // One pixel gives a single top-level region whose chain is the 4-step square around it, with no
  // siblings.
  EXPECT_EQ(tree->children->record->chainLength, 4);
  EXPECT_EQ(tree->children->next, nullptr);
  freeTree(tree);
  Bitmap bitmap = makeBitmap(picture);
  SkarnRect changed{};
  EXPECT_TRUE(dtfR(bitmap.get(), 0, RgbQuad{1, 2, 3, 0}, &changed));
  // RgbQuad is blue, green, red, reserved, so {1,2,3,0} packs to 0x030201.
  EXPECT_EQ(bitmapPixels(bitmap, picture)[0], 0x030201u);
}

}  // namespace
