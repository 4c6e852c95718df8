// bmbEx and crvbEx on whole trees: the per-record effects, group fitting, surviving markers,
// bad input and extreme tolerances.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "curve_checks.h"
#include "morvik/morvik.h"

namespace morvik_test {
namespace {

// Region a with a hole holding regions b and c (a group), and a hole exactly filled by d.
LabelImage ringImage() {
  LabelImage image = blankImage(20, 14, 0);
  paintRect(image, 2, 2, 9, 12, 1);
  paintRect(image, 9, 2, 14, 12, 2);
  paintRect(image, 15, 4, 18, 9, 3);
  return image;
}

void givePoints(PwCtree& record, int32_t count) {
  ASSERT_TRUE(allocPoints(&record, count));
  for (int32_t i = 0; i < count; ++i) record.points[i] = {-5.0, -5.0};
  record.pointCount = count;
}

bool hasClosedCurve(const PwCtree& record) {
  if (record.pointCount < 4 || (record.pointCount - 1) % 3 != 0 || !record.points) return false;
  const PwPoint first = record.points[0], last = record.points[record.pointCount - 1];
  for (int32_t i = 0; i < record.pointCount; ++i) {
    if (!std::isfinite(record.points[i].x) || !std::isfinite(record.points[i].y)) return false;
  }
  return first.x == last.x && first.y == last.y;
}

TEST(Conversion, RegionsGetClosedCurvesInOutputCoordinates) {
  const LabelImage image = ringImage();
  LabelTree tree = buildLabelTree(image);
  ASSERT_TRUE(bmbEx(tree.root, 0.5, image.width, image.height, 1));
  EXPECT_EQ(tree.root->pointCount, 0) << "a record without chain is left alone";
  for (const PwCtree* region : tree.regions) {
    EXPECT_TRUE(hasClosedCurve(*region)) << region->label;
    for (int32_t i = 0; i < region->pointCount; ++i) {
      EXPECT_GE(region->points[i].x, 1.0 - 0.5);
      EXPECT_LE(region->points[i].x, image.width + 1.0 + 0.5);
    }
  }
  // The filler is entirely surrounded by one region: one closed piece, no junction.
  const PwCtree* filler = tree.regions[static_cast<size_t>(tree.component[5 * 20 + 16])];
  ASSERT_TRUE(filler->isGroup == 0 && hasClosedCurve(*filler));
}

TEST(Conversion, GroupsAreFittedOnlyWhenAsked) {
  const LabelImage image = ringImage();
  struct Case {
    int32_t fitGroups;
    bool groupFitted;
  };
  // Only the low byte of fitGroups counts.
  for (const Case& c : {Case{1, true}, Case{0, false}, Case{0x100, false}, Case{0x101, true}}) {
    LabelTree tree = buildLabelTree(image);
    ASSERT_EQ(tree.groups.size(), 1u);
    PwCtree& group = *tree.groups[0];
    givePoints(group, 7);
    ASSERT_TRUE(bmbEx(tree.root, 0.5, image.width, image.height, c.fitGroups));
    EXPECT_EQ(hasClosedCurve(group), c.groupFitted) << c.fitGroups;
    if (!c.groupFitted) {
      EXPECT_EQ(group.pointCount, 0) << "old points are dropped";
      EXPECT_EQ(group.points, nullptr);
    }
    for (const PwCtree* region : tree.regions) EXPECT_TRUE(hasClosedCurve(*region));
  }
}

TEST(Conversion, MarkerSurvivesOnARecordThatIsNotFitted) {
  const LabelImage image = ringImage();
  LabelTree tree = buildLabelTree(image);
  PwCtree& group = *tree.groups[0];
  group.pointCount = MovedMark;
  // A region whose chain is missing gets no curve and keeps its marker.
  PwCtree* lost = tree.regions[static_cast<size_t>(tree.component[3 * 20 + 3])];
  ASSERT_EQ(lost->pointCount, MovedMark);
  delete[] lost->chain;
  lost->chain = nullptr;
  // A record without chain keeps even its points.
  PwCtreeCell* cell = appendChild(tree.root);
  givePoints(*cell->record, 4);
  cell->record->pointCount = MovedMark;
  ASSERT_TRUE(bmbEx(tree.root, 0.5, image.width, image.height, 0));
  EXPECT_EQ(group.pointCount, MovedMark);
  EXPECT_EQ(lost->pointCount, MovedMark);
  EXPECT_EQ(lost->points, nullptr);
  EXPECT_EQ(cell->record->pointCount, MovedMark);
  EXPECT_NE(cell->record->points, nullptr);
  // A moved region that is fitted gets its point count.
  const PwCtree* moved = tree.regions[static_cast<size_t>(tree.component[5 * 20 + 16])];
  EXPECT_TRUE(hasClosedCurve(*moved));
}

// One good region plus one record whose chain is unusable.
struct BadChain {
  const char* name;
  std::vector<uint8_t> codes;
  int32_t start;
  bool dropChain;
};

TEST(Conversion, UnusableChainsGetNoCurve) {
  constexpr int32_t kWidth = 8, kHeight = 6, kColumns = kWidth + 1;
  const BadChain cases[] = {
      {"missing chain", {0, 1, 2, 3}, 0, true},
      {"leaves on the right", {0, 0, 1, 2, 2, 3}, 7, false},
      {"leaves below", {3, 0, 1, 2}, 2, false},
      {"code above 3", {0, 1, 6, 3}, 0, false},
      {"does not return to its start", {0, 0, 1, 2}, 0, false},
      {"start before the lattice", {0, 1, 2, 3}, -1, false},
      {"start past the lattice", {0, 1, 2, 3}, kColumns * (kHeight + 1), false},
  };
  for (const BadChain& c : cases) {
    LabelImage image = blankImage(kWidth, kHeight, 0);
    paintRect(image, 2, 2, 5, 4, 1);
    LabelTree tree = buildLabelTree(image);
    PwCtreeCell* cell = appendChild(tree.root);
    PwCtree* bad = cell->record;
    initRecord(bad, c.codes.data(), static_cast<int32_t>(c.codes.size()), c.start, 99);
    bad->isGroup = 0;
    if (c.dropChain) {
      delete[] bad->chain;
      bad->chain = nullptr;
      bad->chainValid = 0;
    }
    givePoints(*bad, 4);
    ASSERT_TRUE(bmbEx(tree.root, 0.5, kWidth, kHeight, 1)) << c.name;
    EXPECT_EQ(bad->pointCount, 0) << c.name;
    EXPECT_EQ(bad->points, nullptr) << c.name;
    for (const PwCtree* region : tree.regions) EXPECT_TRUE(hasClosedCurve(*region)) << c.name;
  }
}

TEST(Conversion, BadSizesAndTreesFailWithoutTouchingTheTree) {
  struct Size {
    int32_t width, height;
  };
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  for (const Size& s : {Size{0, 6}, Size{8, 0}, Size{-8, 6}, Size{8, -1}, Size{100000, 100000},
                        Size{kMax, 1}}) {
    LabelImage image = blankImage(8, 6, 0);
    paintRect(image, 2, 2, 5, 4, 1);
    LabelTree tree = buildLabelTree(image);
    givePoints(*tree.regions[1], 4);
    EXPECT_FALSE(bmbEx(tree.root, 0.5, s.width, s.height, 1)) << s.width << "x" << s.height;
    EXPECT_EQ(tree.regions[1]->pointCount, 4) << s.width << "x" << s.height;
    EXPECT_EQ(tree.regions[0]->points, nullptr);
  }
  EXPECT_FALSE(bmbEx(nullptr, 0.5, 8, 6, 1));
  EXPECT_FALSE(crvbEx(nullptr, 1, 8, 6, 1));
}

// What each tolerance does: NaN is refused; zero and negative keep every run straight (the
// outline becomes the lattice polygon, staircases each one segment); a huge tolerance gives a
// few wide segments per piece. Every curve stays closed and finite.
TEST(Conversion, ExtremeTolerances) {
  const LabelImage image = ringImage();
  {
    LabelTree tree = buildLabelTree(image);
    givePoints(*tree.regions[0], 4);
    EXPECT_FALSE(bmbEx(tree.root, std::nan(""), image.width, image.height, 1));
    EXPECT_EQ(tree.regions[0]->pointCount, 4) << "a NaN tolerance touches nothing";
  }
  for (double tolerance : {0.0, -1.0, -1e300, 1e9, 1e300, std::numeric_limits<double>::infinity()}) {
    LabelTree tree = buildLabelTree(image);
    ASSERT_TRUE(bmbEx(tree.root, tolerance, image.width, image.height, 1)) << tolerance;
    for (const PwCtree* region : tree.regions) {
      if (region->pointCount != 0 && region->pointCount != MovedMark) {
        EXPECT_TRUE(hasClosedCurve(*region)) << tolerance;
      }
    }
    if (tolerance > 0) continue;
    // Without tolerance every segment is straight: the outline is the lattice polygon.
    for (const PwCtree* region : tree.regions) {
      for (const Bezier& s : segmentsOf(*region)) {
        const bool axis = s.p[0].x == s.p[3].x || s.p[0].y == s.p[3].y;
        EXPECT_TRUE(axis) << tolerance;
      }
    }
  }
}

TEST(CentreConversion, DropsEveryPointThenFitsThroughPixelCentres) {
  const LabelImage image = ringImage();
  LabelTree tree = buildLabelTree(image);
  givePoints(*tree.root, 4);
  givePoints(*tree.groups[0], 4);
  ASSERT_TRUE(crvbEx(tree.root, 1, image.width, image.height, 0));
  EXPECT_EQ(tree.root->pointCount, 0);
  EXPECT_EQ(tree.root->points, nullptr);
  EXPECT_EQ(tree.groups[0]->pointCount, 0) << "markers and points are dropped first";
  // Region 1 covers pixels x 2..8: the centre path runs at lattice x 2.5 .. 8.5, output + 1.
  const PwCtree& region = *tree.regions[static_cast<size_t>(tree.component[3 * 20 + 3])];
  ASSERT_TRUE(hasClosedCurve(region));
  for (const Bezier& s : segmentsOf(region)) {
    for (int k : {0, 3}) {
      EXPECT_GE(s.p[k].x, 3.5 - 0.5);
      EXPECT_LE(s.p[k].x, 9.5 + 0.5);
    }
  }
}

TEST(CentreConversion, PathOutsideTheLatticeGetsNoCurve) {
  // A clockwise chain round the whole image has the outside on its left.
  constexpr int32_t kWidth = 6, kHeight = 4;
  std::vector<uint8_t> codes;
  codes.insert(codes.end(), kHeight, 1);
  codes.insert(codes.end(), kWidth, 0);
  codes.insert(codes.end(), kHeight, 3);
  codes.insert(codes.end(), kWidth, 2);
  PwCtree* root = newRecord();
  PwCtree* record = appendChild(root)->record;
  initRecord(record, codes.data(), static_cast<int32_t>(codes.size()), 0, 1);
  record->isGroup = 0;
  EXPECT_TRUE(crvbEx(root, 1, kWidth, kHeight, 1));
  EXPECT_EQ(record->pointCount, 0);
  EXPECT_EQ(record->points, nullptr);
  freeTree(root);
}

// Trees of random records: random codes (some above 3), starts anywhere, lengths that do not
// match the array, missing chains, nesting. Nothing may be read outside the arrays (the
// sanitizer build checks) and every curve that is stored is closed.
TEST(Conversion, RandomGarbageTreesAreHandledSafely) {
  std::mt19937 random(11);
  for (int trial = 0; trial < 200; ++trial) {
    const auto width = static_cast<int32_t>(1 + random() % 12);
    const auto height = static_cast<int32_t>(1 + random() % 12);
    const int32_t corners = (width + 1) * (height + 1);
    PwCtree* root = newRecord();
    std::vector<PwCtree*> records{root};
    for (int r = 0; r < 12; ++r) {
      PwCtree* parent = records[random() % records.size()];
      PwCtree* record = appendChild(parent)->record;
      std::vector<uint8_t> codes(random() % 40);
      for (uint8_t& code : codes) code = static_cast<uint8_t>(random() % 4 == 0 ? random() % 16 : random() % 4);
      const auto start = static_cast<int32_t>(random() % (corners + 4)) - 2;
      initRecord(record, codes.data(), static_cast<int32_t>(codes.size()), start, 0);
      record->isGroup = static_cast<int32_t>(random() % 3);
      if (random() % 6 == 0) record->pointCount = MovedMark;
      if (random() % 8 == 0) {
        delete[] record->chain;
        record->chain = nullptr;
      }
      records.push_back(record);
    }
    const double tolerance = (random() % 40) / 10.0;
    const bool ok = trial % 2 ? bmbEx(root, tolerance, width, height, 1)
                              : crvbEx(root, static_cast<int32_t>(random() % 4), width, height, 1);
    EXPECT_TRUE(ok);
    for (const PwCtree* record : records) {
      if (record->pointCount > 0) {
        EXPECT_TRUE(hasClosedCurve(*record)) << trial;
      }
    }
    freeTree(root);
  }
}

}  // namespace
}  // namespace morvik_test
