// The colour table: lookup through the colour-sum shortcut and its fallback, the 256 limit,
// sorting by weight, and the colour collection over a tree.
#include <gtest/gtest.h>

#include "export/colour_table.h"
#include "test_support.h"

TEST(ColourTable, AddsWeightToAnExistingColourIgnoringEdgeClass) {
  ColourTable table;
  EXPECT_TRUE(table.AddColour(PwColour{1, 2, 3, 0}, 5));
  EXPECT_TRUE(table.AddColour(PwColour{1, 2, 3, 1}, 7));
  ASSERT_EQ(table.Count(), 1);
  EXPECT_EQ(table.Weight(0), 12u);
}

TEST(ColourTable, KeepsColoursWithTheSameSumApart) {
  // (10, 20, 30) and (30, 20, 10) share the shortcut slot 60; each must keep its own weight.
  ColourTable table;
  table.AddColour(Rgb(10, 20, 30), 1);
  table.AddColour(Rgb(30, 20, 10), 2);
  table.AddColour(Rgb(10, 20, 30), 4);
  table.AddColour(Rgb(30, 20, 10), 8);
  ASSERT_EQ(table.Count(), 2);
  EXPECT_EQ(table.Weight(0), 5u);
  EXPECT_EQ(table.Weight(1), 10u);
}

TEST(ColourTable, RefusesA257thColourButStillCountsKnownOnes) {
  ColourTable table;
  for (int i = 0; i < 256; ++i) ASSERT_TRUE(table.AddColour(Rgb(uint8_t(i), 0, 0), 1));
  EXPECT_FALSE(table.AddColour(Rgb(0, 1, 0), 1));
  EXPECT_EQ(table.Count(), 256);
  EXPECT_TRUE(table.AddColour(Rgb(7, 0, 0), 3));
  EXPECT_EQ(table.Weight(7), 4u);
}

TEST(ColourTable, SortsByWeightAndStillFindsColoursSharingASlot) {
  ColourTable table;
  table.AddColour(Rgb(10, 20, 30), 1);
  table.AddColour(Rgb(30, 20, 10), 9);
  table.AddColour(Rgb(0, 0, 255), 5);
  table.SortByWeight();
  ASSERT_EQ(table.Count(), 3);
  EXPECT_TRUE(SameColour(table.Colour(0), Rgb(30, 20, 10)));
  EXPECT_TRUE(SameColour(table.Colour(1), Rgb(0, 0, 255)));
  EXPECT_TRUE(SameColour(table.Colour(2), Rgb(10, 20, 30)));
  // After the rewrite of the shortcut both colours of sum 60 must still be found, not added.
  table.AddColour(Rgb(10, 20, 30), 1);
  table.AddColour(Rgb(30, 20, 10), 1);
  EXPECT_EQ(table.Count(), 3);
  EXPECT_EQ(table.Weight(0), 10u);
  EXPECT_EQ(table.Weight(2), 2u);
}

TEST(ColourCollection, WeighsByChainLengthAndSkipsContainersAndChainlessRecords) {
  TestTree tree(10, 10);
  PwCtree* big = tree.Add(tree.Root(), Rgb(255, 0, 0), {}, 40);
  tree.Add(big, Rgb(0, 255, 0), {}, 12);
  tree.Add(tree.Root(), Rgb(0, 255, 0), {}, 12);
  tree.Add(tree.Root(), Rgb(0, 0, 255), {}, 0);
  PwCtree* group = tree.Add(tree.Root(), Rgb(9, 9, 9), {}, 30);
  group->isGroup = 1;
  tree.Add(group, Rgb(0, 0, 255), {}, 1);

  ColourTable table;
  ASSERT_TRUE(CollectColours(tree.Root(), table));
  ASSERT_EQ(table.Count(), 3);
  EXPECT_TRUE(SameColour(table.Colour(0), Rgb(255, 0, 0)));
  EXPECT_TRUE(SameColour(table.Colour(1), Rgb(0, 255, 0)));
  EXPECT_EQ(table.Weight(1), 24u);
  EXPECT_EQ(table.Weight(2), 1u);
}

TEST(ColourCollection, DoesNotVisitBelowARecordWhoseColourFindsNoRoom) {
  TestTree tree(10, 10);
  for (int i = 0; i < 256; ++i) tree.Add(tree.Root(), Rgb(uint8_t(i), 0, 0), {}, 1);
  PwCtree* extra = tree.Add(tree.Root(), Rgb(0, 1, 0), {}, 1);
  tree.Add(extra, Rgb(0, 0, 0), {}, 100);  // known colour, but below the refused record
  tree.Add(tree.Root(), Rgb(5, 0, 0), {}, 50);  // a sibling is still visited

  ColourTable table;
  ASSERT_TRUE(CollectColours(tree.Root(), table));
  EXPECT_EQ(table.Count(), 256);
  EXPECT_TRUE(SameColour(table.Colour(0), Rgb(5, 0, 0)));
  EXPECT_EQ(table.Weight(0), 51u);
  EXPECT_FALSE(CollectColours(nullptr, table));
}
