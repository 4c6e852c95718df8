// The trace builder on well-formed trees: each region ends up under the hole that encloses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "alloc_counter.h"
#include "outline_fixtures.h"

namespace {

// Checks what holds after every successful call: records that were top-level are drawable
// region outlines with edge class 1, the moved ones marked and only the others at the root.
void ExpectRegionMarks(PwCtree* root) {
  walkTree(root, [](PwCtree* record, int depth) {
    // Depth 0 is the root itself, and '#' labels hole and group records, so only region records
    // are checked.
    if (depth == 0 || record->label == '#') return;
    SCOPED_TRACE(std::string("region ") + char(record->label));
    EXPECT_EQ(record->isGroup, 0);
    EXPECT_EQ(record->colour.edgeClass, 1);
    EXPECT_EQ(record->points, nullptr);
    EXPECT_EQ(record->pointCount == MovedMark, depth > 1) << "moved regions only below the root";
  });
}

// Reverses the order of the records in the root's list (every cell holds one here).
void ReverseRootList(PwCtree* root) {
  // Records are rewritten into the existing cells, so the cell pointers and lastChild stay where
  // they were.
  std::vector<PwCtree*> top = Children(root);
  std::reverse(top.begin(), top.end());
  PwCtreeCell* cell = root->children;
  for (PwCtree* record : top) {
    cell->record = record;
    cell = cell->next;
  }
}

// nesting is the expected Nesting string: labels, children in parentheses, siblings separated by
// spaces.
struct NestingCase {
  const char* name;
  int32_t width, height;
  std::function<void(Outlines&)> build;
  const char* nesting;
};

const NestingCase nestingCases[] = {
    {"hole filled by one region", 4, 4,
     [](Outlines& t) {
       t.hole(t.region('P', {0, 0, 4, 4}), {1, 1, 3, 3});
       t.region('S', {1, 1, 3, 3});
     },
     "P(S)"},
    {"two touching regions in a hole, first met along the hole first", 6, 4,
     [](Outlines& t) {
       // R is added before L, yet L comes first inside the group because it is met first along the
       // hole's chain.
       t.hole(t.region('P', {0, 0, 6, 4}), {1, 1, 5, 3});
       t.region('R', {3, 1, 5, 3});
       t.region('L', {1, 1, 3, 3});
     },
     "P(#(L R))"},
    {"region with a hole inside a hole", 10, 10,
     [](Outlines& t) {
       t.hole(t.region('P', {0, 0, 10, 10}), {1, 1, 9, 9});
       t.hole(t.region('R', {1, 1, 9, 9}), {3, 3, 7, 7});
       t.region('S', {3, 3, 7, 7});
     },
     "P(R(S))"},
    {"region with a hole inside a hole shared with a neighbour", 12, 10,
     [](Outlines& t) {
       // Records are added innermost first, so parents do not precede their children in the root
       // list.
       t.region('T', {8, 1, 11, 9});
       t.region('S', {2, 2, 7, 8});
       t.hole(t.region('R', {1, 1, 8, 9}), {2, 2, 7, 8});
       t.hole(t.region('P', {0, 0, 12, 10}), {1, 1, 11, 9});
     },
     "P(#(R(S) T))"},
    {"regions off the hole's boundary come after, breadth first", 5, 5,
     [](Outlines& t) {
       // M touches no hole edge. It is reached only across its neighbours' outer boundaries, so it
       // comes last.
       t.region('M', {2, 2, 3, 3});
       t.region('T', {2, 3, 3, 4});
       t.region('R', {3, 1, 4, 4});
       t.region('B', {2, 1, 3, 2});
       t.region('L', {1, 1, 2, 4});
       t.hole(t.region('P', {0, 0, 5, 5}), {1, 1, 4, 4});
     },
     "P(#(L B R T M))"},
    {"two holes of one region", 7, 3,
     [](Outlines& t) {
       // U is added before S, but the holes resolve in P's order: S fills the first and U the
       // second.
       PwCtree* p = t.region('P', {0, 0, 7, 3});
       t.hole(p, {1, 1, 3, 2});
       t.hole(p, {4, 1, 6, 2});
       t.region('U', {4, 1, 6, 2});
       t.region('S', {1, 1, 3, 2});
     },
     "P(S U)"},
    {"top-level record with an empty chain keeps its holes resolved", 4, 4,
     [](Outlines& t) {
       PwCtree* empty = t.region('E', std::vector<uint8_t>{}, 0);
       t.hole(empty, {1, 1, 3, 3});
       t.region('S', {1, 1, 3, 3});
     },
     "E(S)"},
    {"top-level record whose chain copy failed counts as chainless", 4, 4,
     [](Outlines& t) {
       PwCtree* failed = t.region('F', std::vector<uint8_t>{}, 0);
       // chainValid 0 marks a failed copy, so chainLength 16 is not used and F counts as having no
       // chain.
       failed->chainLength = 16;
       failed->chainValid = 0;
       t.hole(failed, {1, 1, 3, 3});
       t.region('S', {1, 1, 3, 3});
     },
     "F(S)"},
    {"hole with an empty chain is left alone", 3, 3,
     [](Outlines& t) { t.hole(t.region('P', {0, 0, 3, 3}), std::vector<uint8_t>{}, 0); },
     "P(#)"},
    {"discarded record goes with the regions in its holes", 8, 4,
     [](Outlines& t) {
       // D is dropped together with S in its hole; Q is unaffected, leaving only "Q".
       PwCtree* discarded = t.region('D', {0, 0, 4, 4});
       discarded->pointCount = DiscardMark;
       t.hole(discarded, {1, 1, 3, 3});
       t.region('S', {1, 1, 3, 3});
       t.region('Q', {4, 0, 8, 4});
     },
     "Q"},
    {"discarded record that fills a hole is moved, not discarded", 4, 4,
     [](Outlines& t) {
       t.hole(t.region('P', {0, 0, 4, 4}), {1, 1, 3, 3});
       // DiscardMark does not drop a region that fills a hole; D is moved under P instead.
       t.region('D', {1, 1, 3, 3})->pointCount = DiscardMark;
     },
     "P(D)"},
};

}  // namespace

TEST(TraceBuilderNesting, EachRegionHangsUnderTheHoleEnclosingIt) {
  for (const NestingCase& c : nestingCases) {
    // Both root orders: the nesting must not depend on the extraction's order.
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (reversed ? ", root list reversed" : ""));
      const int64_t before = alloc_counter::Live();
      {
        Outlines tree(c.width, c.height);
        c.build(tree);
        // The reversed case runs the same build with the root list backwards, so a nesting that
        // followed the list's order would fail here.
        if (reversed) ReverseRootList(tree.root());
        ASSERT_TRUE(tree.trace());
        EXPECT_EQ(Nesting(tree.root()), c.nesting);
        EXPECT_EQ(OwnershipFault(tree.root()), "");
        ExpectRegionMarks(tree.root());
      }
      EXPECT_EQ(alloc_counter::Live(), before) << "records leaked or freed twice";
    }
  }
}

TEST(TraceBuilderNesting, EmptyRootIsUnchanged) {
  Outlines tree(5, 5);
  ASSERT_TRUE(tree.trace());
  // With no records, the root stays an empty container.
  EXPECT_EQ(tree.root()->children, nullptr);
  EXPECT_EQ(tree.root()->lastChild, nullptr);
  EXPECT_EQ(tree.root()->isGroup, 1);
}

TEST(TraceBuilderNesting, KeptRecordsKeepTheirOrderAndTheListItsLastCell) {
  Outlines tree(9, 3);
  tree.region('A', {0, 0, 3, 3});
  tree.hole(tree.region('B', {3, 0, 6, 3}), {4, 1, 5, 2});
  appendChild(tree.root());  // a cell whose record is released: walkers skip it
  deleteRecord(tree.root()->lastChild->record);
  tree.root()->lastChild->record = nullptr;
  tree.region('C', {6, 0, 9, 3});
  tree.region('S', {4, 1, 5, 2});
  // Before the call the root list holds A, B, the empty cell, C and S. Moving S into B's hole must
  // leave A, B, C, with lastChild on C's cell.
  ASSERT_TRUE(tree.trace());
  std::string order;
  for (PwCtree* record : Children(tree.root())) order += char(record->label);
  EXPECT_EQ(order, "ABC");
  EXPECT_EQ(tree.root()->lastChild->record->label, uint32_t('C'));
  EXPECT_EQ(OwnershipFault(tree.root()), "");
}

TEST(TraceBuilderNesting, FilledHoleRecordIsReleasedAndItsCellReused) {
  Outlines tree(4, 4);
  PwCtree* p = tree.region('P', {0, 0, 4, 4});
  tree.hole(p, {1, 1, 3, 3});
  // The hole record sits in P's first cell.
  PwCtreeCell* holeCell = p->children;
  PwCtree* s = tree.region('S', {1, 1, 3, 3});
  ASSERT_TRUE(tree.trace());
  // The hole record is released and its cell now holds S, so P's list still starts at the same
  // cell.
  EXPECT_EQ(p->children, holeCell);
  EXPECT_EQ(holeCell->record, s);
  EXPECT_EQ(s->isGroup, 0);
  EXPECT_EQ(s->pointCount, MovedMark);
}

TEST(TraceBuilderNesting, TopLevelPointsAreReleased) {
  const int64_t before = alloc_counter::Live();
  {
    Outlines tree(2, 2);
    PwCtree* p = tree.region('P', {0, 0, 2, 2});
    ASSERT_TRUE(allocPoints(p, 4));
    p->pointCount = 4;
    ASSERT_TRUE(tree.trace());
    // Top-level regions lose any points they held, and the leak check below confirms the array was
    // freed.
    EXPECT_EQ(p->points, nullptr);
    EXPECT_EQ(p->pointCount, 0);
  }
  EXPECT_EQ(alloc_counter::Live(), before);
}

TEST(TraceBuilderNesting, TopLevelRecordMarkedMovedOnEntryStaysAtTheRoot) {
  Outlines tree(4, 2);
  // MovedMark on entry does not count as a move, so A stays at the root next to B.
  tree.region('A', {0, 0, 2, 2})->pointCount = MovedMark;
  tree.region('B', {2, 0, 4, 2});
  ASSERT_TRUE(tree.trace());
  EXPECT_EQ(Nesting(tree.root()), "A B");
}
