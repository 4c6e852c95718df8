// The trace builder on bad input and on failures part-way: false, no access outside its
// arrays, and a tree in which every record is owned once, so that freeing it stays safe.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "alloc_counter.h"
#include "outline_fixtures.h"
#include "quenby/quenby.h"

namespace {

// build fills the fixture with records; width and height are the size handed to trace.
struct FailureCase {
  const char* name;
  int32_t width, height;
  std::function<void(Outlines&)> build;
};

// A 4-by-4 lattice has 25 corners with indices 0 to 24, so start 25 is one past the end and -1 one
// before it. Code 7 names no direction. INT32_MAX sides give a corner count beyond the int32
// range.
const FailureCase failureCases[] = {
    {"zero width", 0, 4, [](Outlines& t) { t.region('P', {0, 0, 1, 1}); }},
    {"negative height", 4, -1, [](Outlines& t) { t.region('P', {0, 0, 1, 1}); }},
    {"lattice too large to index", INT32_MAX, INT32_MAX, [](Outlines&) {}},
    {"outer boundary leaves the lattice", 4, 4, [](Outlines& t) { t.region('P', {2, 2, 5, 4}); }},
    {"outer boundary steps below row 0", 4, 4,
     [](Outlines& t) { t.region('P', std::vector<uint8_t>{3, 0, 1, 2}, t.corner(1, 0)); }},
    {"chain start before the lattice", 4, 4,
     [](Outlines& t) { t.region('P', RectChain({0, 0, 1, 1}), -1); }},
    {"chain start past the lattice", 4, 4,
     [](Outlines& t) { t.region('P', RectChain({0, 0, 1, 1}), 25); }},
    {"chain code that is no direction", 4, 4,
     [](Outlines& t) { t.region('P', std::vector<uint8_t>{0, 1, 7, 3}, 0); }},
    {"hole leaves the lattice", 4, 4,
     [](Outlines& t) { t.hole(t.region('P', {0, 0, 4, 4}), {3, 3, 5, 5}); }},
    {"hole along no registered edge", 6, 6,
     [](Outlines& t) { t.hole(t.region('P', {0, 0, 6, 6}), {1, 1, 5, 5}); }},
    {"hole along its own region's outer boundary", 2, 2,
     [](Outlines& t) { t.hole(t.region('P', {0, 0, 2, 2}), {0, 0, 2, 2}); }},
    {"two regions each in the other's hole", 5, 2,
     [](Outlines& t) {
       // A's hole is B's outline and B's hole is A's, so each would have to nest inside the other.
       t.hole(t.region('A', {0, 0, 2, 2}), {3, 0, 5, 2});
       t.hole(t.region('B', {3, 0, 5, 2}), {0, 0, 2, 2});
     }},
    {"one region in two holes", 6, 4,
     [](Outlines& t) {
       // P and Q both have hole {1, 1, 3, 3}, which S fills, so S would need two parents.
       t.hole(t.region('P', {0, 0, 4, 4}), {1, 1, 3, 3});
       t.hole(t.region('Q', {4, 0, 6, 4}), {1, 1, 3, 3});
       t.region('S', {1, 1, 3, 3});
     }},
    {"failure after a region was moved", 10, 4,
     [](Outlines& t) {
       // P's hole is resolved and S moved before Q's hole fails, because nothing fills that hole.
       t.hole(t.region('P', {0, 0, 4, 4}), {1, 1, 3, 3});
       t.region('S', {1, 1, 3, 3});
       t.hole(t.region('Q', {4, 0, 10, 4}), {5, 1, 9, 3});
     }},
    {"failure after a group was filled", 12, 4,
     [](Outlines& t) {
       // Here L and R are grouped into P's hole before Q's empty hole fails.
       t.hole(t.region('P', {0, 0, 6, 4}), {1, 1, 5, 3});
       t.region('L', {1, 1, 3, 3});
       t.region('R', {3, 1, 5, 3});
       t.hole(t.region('Q', {6, 0, 12, 4}), {7, 1, 11, 3});
     }},
};

}  // namespace

TEST(TraceBuilderFailure, NullTreeIsRefused) { EXPECT_FALSE(crtr(nullptr, 4, 4)); }

TEST(TraceBuilderFailure, BadInputFailsAndLeavesEveryRecordOwnedOnce) {
  for (const FailureCase& c : failureCases) {
    SCOPED_TRACE(c.name);
    const int64_t before = alloc_counter::Live();
    {
      // The inner block destroys the fixture before Live is compared, so records freed on
      // destruction are counted.
      Outlines tree(4, 4);
      c.build(tree);
      EXPECT_FALSE(tree.trace(c.width, c.height));
      // An empty string means every record is owned exactly once.
      EXPECT_EQ(OwnershipFault(tree.root()), "");
    }
    EXPECT_EQ(alloc_counter::Live(), before) << "records leaked";
  }
}

TEST(TraceBuilderFailure, RefusedSizesLeaveTheTreeUntouched) {
  Outlines tree(4, 4);
  PwCtree* p = tree.region('P', {0, 0, 4, 4});
  EXPECT_FALSE(tree.trace(0, 4));
  // After a refused size, P keeps the default empty-container form rather than the region marks a
  // successful trace sets.
  EXPECT_EQ(p->isGroup, 1);
  EXPECT_EQ(p->colour.edgeClass, 0);
}

TEST(TraceBuilderFailure, RegionMovedBeforeTheFailureLeavesTheRoot) {
  Outlines tree(10, 4);
  PwCtree* p = tree.region('P', {0, 0, 4, 4});
  tree.hole(p, {1, 1, 3, 3});
  tree.region('S', {1, 1, 3, 3});
  tree.hole(tree.region('Q', {4, 0, 10, 4}), {5, 1, 9, 3});
  ASSERT_FALSE(tree.trace());
  // S stays under P where it was moved. Q keeps its unresolved hole record, shown as #.
  EXPECT_EQ(Nesting(tree.root()), "P(S) Q(#)");
}

// Every allocation of the call fails in turn: the call reports it (or, when the failure hits
// nothing that matters, succeeds with the right nesting) and the tree can still be freed whole.
TEST(TraceBuilderFailure, AllocationFailuresLeaveAFreeableTree) {
  bool succeeded = false;
  // The loop stops at the first n whose failure is never reached, meaning every allocation the
  // call makes has failed once.
  for (int64_t n = 0; !succeeded && n < 1000; ++n) {
    SCOPED_TRACE("failing allocation " + std::to_string(n));
    const int64_t before = alloc_counter::Live();
    {
      Outlines tree(12, 10);
      tree.hole(tree.region('P', {0, 0, 12, 10}), {1, 1, 11, 9});
      tree.hole(tree.region('R', {1, 1, 8, 9}), {2, 2, 7, 8});
      tree.region('S', {2, 2, 7, 8});
      tree.region('T', {8, 1, 11, 9});
      // D carries DiscardMark and is absent from the expected nesting.
      tree.region('D', {0, 0, 1, 1})->pointCount = DiscardMark;
      alloc_counter::FailAllocation(n);
      const bool result = tree.trace();
      // The flag is read before disarming, because FailAllocation(-1) clears it. Disarming also
      // lets the checks and the teardown allocate normally.
      const bool failedOne = alloc_counter::FailureTriggered();
      alloc_counter::FailAllocation(-1);
      succeeded = !failedOne;
      // A call that succeeds despite a failed allocation must still produce the full nesting.
      if (result) {
        EXPECT_EQ(Nesting(tree.root()), "P(#(R(S) T))");
      }
      if (!failedOne) {
        EXPECT_TRUE(result);
      }
      EXPECT_EQ(OwnershipFault(tree.root()), "");
    }
    EXPECT_EQ(alloc_counter::Live(), before);
  }
  EXPECT_TRUE(succeeded);
}
