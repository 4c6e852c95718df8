// Outline tree library: record construction, child lists, point arrays, release and flip.
#include <gtest/gtest.h>

#include <vector>

#include "outline/pwctree.h"

namespace {

// Builds a chain-form record labelled 7. The vector is taken by value, so the caller keeps its own
// codes.
PwCtree* chainRecord(std::vector<uint8_t> codes, int32_t start) {
  PwCtree* record = newRecord();
  initRecord(record, codes.data(), static_cast<int32_t>(codes.size()), start, 7);
  return record;
}

TEST(OutlineRecord, DefaultFormIsAnEmptyContainer) {
  PwCtree record;
  // spare is preset here to show that the one-argument initRecord leaves it unchanged.
  record.spare[0] = 42;
  initRecord(&record);
  EXPECT_EQ(record.isGroup, 1);
  EXPECT_EQ(record.chainValid, 1);
  EXPECT_EQ(record.chainLength, 0);
  EXPECT_EQ(record.chain, nullptr);
  EXPECT_EQ(record.children, nullptr);
  EXPECT_EQ(record.lastChild, nullptr);
  EXPECT_EQ(record.pointCount, 0);
  EXPECT_EQ(record.points, nullptr);
  EXPECT_EQ(record.colour.edgeClass, 0);
  EXPECT_EQ(record.spare[0], 42) << "the default form leaves spare alone";
}

TEST(OutlineRecord, ChainFormCopiesTheCodesAndMarksSpare) {
  std::vector<uint8_t> codes{0, 1, 2, 3};
  PwCtree* record = chainRecord(codes, 5);
  // The caller's codes change after initRecord, which must not reach the record.
  codes[0] = 3;
  ASSERT_NE(record->chain, nullptr);
  EXPECT_EQ(record->chain[0], 0) << "the record holds its own copy";
  EXPECT_EQ(record->chainLength, 4);
  EXPECT_EQ(record->chainStart, 5);
  EXPECT_EQ(record->label, 7u);
  EXPECT_EQ(record->chainValid, 1);
  for (int32_t word : record->spare) EXPECT_EQ(word, -1);
  freeTree(record);
}

TEST(OutlineRecord, AppendChildKeepsFirstAndMovesLast) {
  PwCtree* root = newRecord();
  // appendChild returns a new cell that already holds a fresh record in the empty-container form.
  PwCtreeCell* first = appendChild(root);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(root->children, first);
  EXPECT_EQ(root->lastChild, first);
  ASSERT_NE(first->record, nullptr);
  EXPECT_EQ(first->record->isGroup, 1);
  PwCtreeCell* second = appendChild(root);
  EXPECT_EQ(root->children, first);
  EXPECT_EQ(root->lastChild, second);
  EXPECT_EQ(first->next, second);
  freeTree(root);
}

TEST(OutlineRecord, AllocPointsReplacesTheArrayButNotTheCount) {
  PwCtree* record = newRecord();
  ASSERT_TRUE(allocPoints(record, 4));
  record->points[3] = PwPoint{1.5, 2.5};
  // allocPoints only provides storage; the caller sets pointCount, so it stays 0 after both calls.
  ASSERT_TRUE(allocPoints(record, 7));
  EXPECT_EQ(record->pointCount, 0);
  freeTree(record);
}

TEST(OutlineRelease, FreeTreeSurvivesAMillionNestedRecords) {
  PwCtree* root = newRecord();
  PwCtree* parent = root;
  // Each new record hangs under the previous one, building a chain one million records deep.
  for (int i = 0; i < 1'000'000; ++i) parent = appendChild(parent)->record;
  freeTree(root);  // must neither overflow the stack nor leak (checked under the sanitizers)
}

TEST(OutlineRelease, FreeTreeAndWalkSkipCellsWithoutRecords) {
  PwCtree* root = newRecord();
  appendChild(root);
  PwCtreeCell* empty = appendChild(root);
  // Releasing the record and clearing the pointer leaves a cell that holds no record.
  deleteRecord(empty->record);
  empty->record = nullptr;
  PwCtreeCell* third = appendChild(root);
  appendChild(third->record);
  int visited = 0;
  walkTree(root, [&](PwCtree*, int) { ++visited; });
  // Four records are visited: the root, the first child, the third child and that child's own
  // child. The cell without a record is skipped.
  EXPECT_EQ(visited, 4);
  freeTree(root);
  // A null root must be accepted.
  freeTree(nullptr);
}

TEST(OutlineWalk, VisitsRecordsBeforeChildrenInListOrder) {
  PwCtree* root = newRecord();
  PwCtree* a = appendChild(root)->record;
  PwCtree* b = appendChild(root)->record;
  PwCtree* a1 = appendChild(a)->record;
  PwCtree* a2 = appendChild(a)->record;
  PwCtree* a11 = appendChild(a1)->record;
  std::vector<PwCtree*> order;
  std::vector<int> depths;
  walkTree(root, [&](PwCtree* r, int depth) {
    order.push_back(r);
    depths.push_back(depth);
  });
  // Pre-order traversal: each record comes before its children, and siblings come in list order.
  // The root has depth 0.
  EXPECT_EQ(order, (std::vector<PwCtree*>{root, a, a1, a11, a2, b}));
  EXPECT_EQ(depths, (std::vector<int>{0, 1, 2, 3, 2, 1}));
  freeTree(root);
}

TEST(OutlineWalk, AFalseVisitSkipsOnlyThatRecordsChildren) {
  PwCtree* root = newRecord();
  PwCtree* a = appendChild(root)->record;
  PwCtree* b = appendChild(root)->record;
  PwCtree* a1 = appendChild(a)->record;
  PwCtree* b1 = appendChild(b)->record;
  std::vector<const PwCtree*> order;
  const PwCtree* constRoot = root;
  walkTree(constRoot, [&](const PwCtree* r, int) {
    order.push_back(r);
    // Returning false for a stops the walk from entering a's children, but b and its child are
    // still visited.
    return r != a;
  });
  EXPECT_EQ(order, (std::vector<const PwCtree*>{root, a, b, b1}));
  // a1 exists even though it is absent from the visit order.
  EXPECT_NE(a1, nullptr);
  freeTree(root);
}

TEST(OutlineFlip, MapsYIntoTheLatticeHeight) {
  struct Case {
    int32_t latticeWidth;
    double y;
    double expected;
  };
  // With lattice height 9 and width 5, y maps to 9 - y: 0 becomes 9, 9 becomes 0 and 2.5 becomes
  // 6.5. With width 1 or 0, y stays as it was.
  for (const Case c : {Case{5, 0.0, 9.0}, Case{5, 9.0, 0.0}, Case{5, 2.5, 6.5}, Case{1, 2.0, 2.0},
                       Case{0, 2.0, 2.0}}) {
    PwCtree* root = newRecord();
    // The point sits two levels below the root, so the flip must reach nested records.
    PwCtree* leaf = appendChild(appendChild(root)->record)->record;
    ASSERT_TRUE(allocPoints(leaf, 1));
    leaf->pointCount = 1;
    leaf->points[0] = PwPoint{3.0, c.y};
    flipVertical(root, c.latticeWidth, 9);
    EXPECT_EQ(leaf->points[0].y, c.expected) << "width " << c.latticeWidth << " y " << c.y;
    EXPECT_EQ(leaf->points[0].x, 3.0);
    freeTree(root);
  }
}

TEST(OutlineFlip, IgnoresNegativeCountsAndNullRoot) {
  PwCtree* root = newRecord();
  // The count is MovedMark and the record has no points array, so the flip must not touch any
  // points.
  root->pointCount = MovedMark;
  flipVertical(root, 5, 5);
  flipVertical(nullptr, 5, 5);
  freeTree(root);
}

}  // namespace
