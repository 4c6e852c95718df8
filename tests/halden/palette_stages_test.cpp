// Palette building stages on hand-made blocks and clusters: block representatives, row
// clusters and their merging down the columns, selection, the background and the order.
#include "halden/palette_stages.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "halden/colour.h"
#include "tests/halden/images.h"

namespace {

using halden::BlockGrid;
using halden::Cluster;
using halden_test::rgb;

// The cases show the rounding rule: 10 and 11 average 10.5, which rounds down to 10, while 10, 11
// and 11 average 10.67, which rounds to 11. In the three-colour case, c wins with 7 of 16 pixels.
TEST(PaletteStages, BlockRepresentativeIsTheMeanOfTheLargestGroup) {
  const uint32_t a = rgb(200, 10, 10), b = rgb(10, 10, 200), c = rgb(10, 200, 10);
  struct Case {
    const char* what;
    std::vector<uint32_t> pixels;
    uint32_t expected;
  };
  const Case cases[] = {
      {"one colour", std::vector<uint32_t>(16, a), a},
      {"majority", {b, b, a, a, a, a, b, a, a, a, a, a, b, a, a, a}, a},
      {"even split goes to the first pixel's group", {b, b, a, a, b, b, a, a}, b},
      {"three colours", {a, a, a, a, b, b, b, b, b, c, c, c, c, c, c, c}, c},
      {"mean of 10 and 11 rounds down",
       {rgb(0, 0, 0), rgb(0, 0, 100), rgb(0, 0, 10), rgb(0, 0, 11)},
       rgb(0, 0, 10)},
      {"mean of 10, 11 and 11 rounds up",
       {rgb(0, 0, 0), rgb(0, 0, 100), rgb(0, 0, 10), rgb(0, 0, 11), rgb(0, 0, 11)},
       rgb(0, 0, 11)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(halden::blockRepresentative(c.pixels), c.expected) << c.what;
  }
}

// Builds a block grid from rows of letters, each block of weight 1.
BlockGrid blocks(const std::vector<std::string>& rows, const std::map<char, uint32_t>& colours) {
  // Every row must be as long as the first, and the first must exist. Blocks are stored row-major,
  // and an unknown letter makes colours.at throw.
  BlockGrid grid;
  grid.rows = static_cast<int32_t>(rows.size());
  grid.columns = static_cast<int32_t>(rows[0].size());
  for (const std::string& row : rows) {
    for (char letter : row) grid.blocks.push_back({colours.at(letter), 1});
  }
  return grid;
}

// Reduces clusters to ordered (colour, weight) pairs so whole results compare in one expectation.
std::vector<std::pair<uint32_t, int64_t>> asPairs(const std::vector<Cluster>& clusters) {
  std::vector<std::pair<uint32_t, int64_t>> pairs;
  for (const Cluster& cluster : clusters) pairs.emplace_back(cluster.colour, cluster.weight);
  return pairs;
}

// Merging at the threshold averages 0 and 5 to 2.5, which rounds down to 2, with a weight of 2. A
// threshold of 9, below the distance of 10, keeps the two blocks as separate clusters.
TEST(PaletteStages, ClustersFollowRowsThenMergeDownward) {
  const uint32_t a = rgb(0, 0, 0), b = rgb(0, 0, 200), near = rgb(0, 0, 5);  // D(a, near) = 10
  const std::map<char, uint32_t> colours{{'A', a}, {'B', b}, {'n', near}};
  using Pairs = std::vector<std::pair<uint32_t, int64_t>>;
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    int32_t threshold;
    Pairs expected;
  };
  const Case cases[] = {
      {"each upper cluster joins the one below", {"AAB", "ABB"}, 10, {{a, 3}, {b, 3}}},
      {"upper candidate persists along the row", {"AAA", "BAA"}, 10, {{b, 1}, {a, 5}}},
      {"a new start in the upper row is the new candidate", {"ABA", "AAA"}, 10, {{b, 1}, {a, 5}}},
      {"merged upper is forgotten until the next start", {"AAA", "AAA"}, 10, {{a, 6}}},
      {"distance equal to the threshold merges, rounding half down",
       {"An"},
       10,
       {{rgb(0, 0, 2), 2}}},
      {"distance above the threshold keeps apart", {"An"}, 9, {{a, 1}, {near, 1}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(asPairs(halden::buildClusters(blocks(c.rows, colours), c.threshold)), c.expected)
        << c.what;
  }
}

// The weight-3 cluster falls below the minimum of 4 in both runs, while b at exactly 4 stays, so
// the minimum is inclusive. At threshold 7, a and nearA merge to (100 x 30 + 103 x 10) / 40 =
// 100.75, which rounds to 101, with a weight of 40. Results come heaviest first.
TEST(PaletteStages, SelectionDropsLightClustersAndMergesNearOnes) {
  const uint32_t a = rgb(100, 100, 100), nearA = rgb(100, 100, 103), b = rgb(0, 0, 0);
  // D(a, nearA) = 6: merged below 7, kept apart at 6.
  const std::vector<Cluster> clusters{{nearA, 10}, {b, 4}, {a, 30}, {rgb(9, 9, 9), 3}};
  EXPECT_EQ(asPairs(halden::selectClusters(clusters, 7, 4)),
            (std::vector<std::pair<uint32_t, int64_t>>{{rgb(100, 100, 101), 40}, {b, 4}}));
  EXPECT_EQ(asPairs(halden::selectClusters(clusters, 6, 4)),
            (std::vector<std::pair<uint32_t, int64_t>>{{a, 30}, {nearA, 10}, {b, 4}}));
}

// 300 distinct colours of weight 5, a threshold of 0 and a minimum weight of 1 leave nothing
// dropped or merged, so only the cap limits the count.
TEST(PaletteStages, SelectionTakesAtMost256Clusters) {
  std::vector<Cluster> clusters;
  for (uint32_t i = 0; i < 300; ++i) clusters.push_back({rgb(i % 256, i / 256 * 100, 0), 5});
  EXPECT_EQ(halden::selectClusters(clusters, 0, 1).size(), 256u);
}

// Border blocks of this grid are seven C and three B; the two A blocks are inner. Red therefore
// wins as candidate 2 in the first call. In the second call, red is sixth and not a candidate, so
// its seven blocks count for index 0.
TEST(PaletteStages, BackgroundIsNearestToMostBorderBlocksAmongTheFirstFive) {
  const uint32_t a = rgb(0, 0, 0), b = rgb(255, 255, 255), c = rgb(255, 0, 0);
  const std::map<char, uint32_t> colours{{'A', a}, {'B', b}, {'C', c}};
  const BlockGrid grid = blocks({"CCCC", "CAAC", "CBBB"}, colours);
  const std::vector<Cluster> firstFive{{a, 9}, {b, 8}, {c, 7}};
  EXPECT_EQ(halden::chooseBackground(firstFive, grid), 2u);

  std::vector<Cluster> six{{a, 9}, {a, 8}, {a, 8}, {b, 8}, {rgb(0, 0, 1), 8}, {c, 7}};
  EXPECT_EQ(halden::chooseBackground(six, grid), 0u)
      << "red, sixth, is no candidate; its blocks go to the first of the equally near blacks";
}

// p and q differ only by 10 in blue, far closer than any other pair. The cases show which of the
// two moves to the end: the lighter one, the second on equal weights, and never the entry at index
// 0.
TEST(PaletteStages, ProgressiveOrderMovesTheAbsorbedEntryBack) {
  const uint32_t bg = rgb(255, 255, 255), p = rgb(0, 0, 0), q = rgb(0, 0, 10), r = rgb(200, 0, 0);
  struct Case {
    const char* what;
    std::vector<uint32_t> colours;
    std::vector<int64_t> weights;
    std::vector<uint32_t> expected;
  };
  const Case cases[] = {
      {"lighter first of the pair goes", {bg, p, q, r}, {9, 1, 5, 1}, {bg, q, r, p}},
      {"lighter second of the pair goes", {bg, p, q, r}, {9, 5, 1, 1}, {bg, p, r, q}},
      {"equal weights: the second goes", {bg, p, q, r}, {9, 3, 3, 1}, {bg, p, r, q}},
      {"the background never goes", {p, q, r}, {1, 9, 9}, {p, r, q}},
      {"two colours stay as they are", {q, p}, {1, 9}, {q, p}},
  };
  for (const Case& c : cases) {
    // A copy is taken because orderProgressively rearranges the vector in place.
    std::vector<uint32_t> colours = c.colours;
    halden::orderProgressively(colours, c.weights);
    EXPECT_EQ(colours, c.expected) << c.what;
  }
}

}  // namespace
