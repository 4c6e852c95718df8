// Neighbouring regions meet without gaps: along a boundary shared between two junctions both
// outlines carry the same curve points in opposite order, and every outline through a junction
// (three or more areas meeting, the outside of the image counting as one) breaks there.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <set>

#include "curve_checks.h"
#include "morvik/morvik.h"

namespace morvik_test {
namespace {

using Key = std::array<double, 8>;

Key keyOf(const Bezier& s) {
  return {s.p[0].x, s.p[0].y, s.p[1].x, s.p[1].y, s.p[2].x, s.p[2].y, s.p[3].x, s.p[3].y};
}

bool onImageBorder(const Bezier& s, const LabelImage& image) {
  auto all = [&s](auto&& test) {
    for (const Vec2& p : s.p) {
      if (!test(p)) return false;
    }
    return true;
  };
  const double right = image.width + 1.0, top = image.height + 1.0;
  return all([](Vec2 p) { return p.x == 1.0; }) || all([&](Vec2 p) { return p.x == right; }) ||
         all([](Vec2 p) { return p.y == 1.0; }) || all([&](Vec2 p) { return p.y == top; });
}

// Records whose outline has a partner on the other side: every region except those that fill
// a hole (the enclosing region's hole is no record), and every group record.
std::vector<const PwCtree*> partneredRecords(const LabelTree& tree) {
  std::vector<const PwCtree*> records;
  for (size_t r = 0; r < tree.regions.size(); ++r) {
    if (!tree.fillsHole[r]) records.push_back(tree.regions[r]);
  }
  records.insert(records.end(), tree.groups.begin(), tree.groups.end());
  return records;
}

// A straight segment (a run through a junction) as the unit lattice edges it covers, each as
// (from x, from y, to x, to y) in output coordinates.
std::vector<std::array<double, 4>> unitEdges(const Bezier& s) {
  std::vector<std::array<double, 4>> edges;
  const double dx = s.p[3].x > s.p[0].x ? 1 : (s.p[3].x < s.p[0].x ? -1 : 0);
  const double dy = s.p[3].y > s.p[0].y ? 1 : (s.p[3].y < s.p[0].y ? -1 : 0);
  for (Vec2 p = s.p[0]; p.x != s.p[3].x || p.y != s.p[3].y; p = {p.x + dx, p.y + dy})
    edges.push_back({p.x, p.y, p.x + dx, p.y + dy});
  return edges;
}

// Curved segments must have a reversed twin in another record. A straight run may pass a
// junction and so reach past the end of the shared boundary; the other side then covers the
// same lattice edges with straight runs of its own.
void expectSharedBoundariesAgree(const LabelTree& tree, const LabelImage& image) {
  const auto records = partneredRecords(tree);
  std::map<Key, std::set<size_t>> owners;
  std::map<std::array<double, 4>, std::set<size_t>> straightOwners;
  for (size_t i = 0; i < records.size(); ++i) {
    for (const Bezier& s : segmentsOf(*records[i])) {
      if (!isStraight(s)) {
        owners[keyOf(s)].insert(i);
        continue;
      }
      for (const auto& edge : unitEdges(s)) straightOwners[edge].insert(i);
    }
  }
  auto ownedByAnother = [](const auto& table, const auto& key, size_t self) {
    const auto it = table.find(key);
    return it != table.end() && (it->second.size() > 1 || it->second.count(self) == 0);
  };
  int unmatched = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    for (const Bezier& s : segmentsOf(*records[i])) {
      if (onImageBorder(s, image)) continue;
      bool matched = true;
      if (!isStraight(s)) {
        matched = ownedByAnother(owners, keyOf(reversed(s)), i);
      } else {
        for (const auto& e : unitEdges(s))
          matched = matched && ownedByAnother(straightOwners, std::array{e[2], e[3], e[0], e[1]}, i);
      }
      if (!matched && ++unmatched <= 5) {
        ADD_FAILURE() << "record " << records[i]->label << ": segment (" << s.p[0].x << ","
                      << s.p[0].y << ") -> (" << s.p[3].x << "," << s.p[3].y
                      << ") has no reversed twin on the other side";
      }
    }
  }
}

// Regions around lattice corner (x, y), the outside of the image as -1.
std::set<int32_t> areasAround(const LabelTree& tree, const LabelImage& image, int32_t x,
                              int32_t y) {
  std::set<int32_t> areas;
  for (int32_t py = y - 1; py <= y; ++py) {
    for (int32_t px = x - 1; px <= x; ++px) {
      const bool inside = px >= 0 && py >= 0 && px < image.width && py < image.height;
      areas.insert(inside ? tree.component[static_cast<size_t>(py) * image.width + px] : -1);
    }
  }
  return areas;
}

void expectBreaksAtJunctions(const LabelTree& tree, const LabelImage& image) {
  std::vector<const PwCtree*> records(tree.regions.begin(), tree.regions.end());
  records.insert(records.end(), tree.groups.begin(), tree.groups.end());
  int failures = 0;
  for (const PwCtree* record : records) {
    const auto segments = segmentsOf(*record);
    std::set<std::pair<int64_t, int64_t>> seen;
    for (const morvik::Corner& c :
         chainCorners(record->chain, record->chainLength, record->chainStart, image.width)) {
      if (!seen.insert({c.x, c.y}).second) continue;
      if (areasAround(tree, image, static_cast<int32_t>(c.x), static_cast<int32_t>(c.y)).size() < 3)
        continue;
      if (!breaksAt(segments, c.x, c.y) && ++failures <= 5)
        ADD_FAILURE() << "record " << record->label << " does not break at junction (" << c.x
                      << "," << c.y << ")";
    }
  }
}

void expectSeamless(const LabelImage& image, double tolerance) {
  LabelTree tree = buildLabelTree(image);
  ASSERT_TRUE(bmbEx(tree.root, tolerance, image.width, image.height, 1));
  expectSharedBoundariesAgree(tree, image);
  expectBreaksAtJunctions(tree, image);
}

// Labels from a picture drawn in rows of characters, top row first.
LabelImage drawn(const std::vector<std::string>& rows) {
  LabelImage image =
      blankImage(static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()));
  for (size_t r = 0; r < rows.size(); ++r) {
    const auto y = static_cast<int32_t>(rows.size() - 1 - r);
    for (size_t x = 0; x < rows[r].size(); ++x)
      image.labels[static_cast<size_t>(y) * image.width + x] = rows[r][x];
  }
  return image;
}

TEST(SharedBoundary, SmallHandMadeTrees) {
  const std::vector<std::vector<std::string>> pictures = {
      // Two regions split by a wavy line: they meet the border at two points.
      {"aaaaaabbbbbb", "aaaaabbbbbbb", "aaaaabbbbbbb", "aaaabbbbbbbb", "aaaabbbbbbbb",
       "aaaaabbbbbbb", "aaaaaabbbbbb", "aaaaaaabbbbb"},
      // Three regions meeting at one corner inside the image.
      {"aaaaabbbbb", "aaaaabbbbb", "aaaaabbbbb", "aaaacccccc", "aaaacccccc", "aaaacccccc"},
      // A region with a hole holding two touching regions (a group), and one filling a hole.
      {"aaaaaaaaaaaa", "abbbbcccccaa", "abbbbccccaaa", "abbbbbcccaaa", "aaaaaaaaaaaa",
       "aaadddddaaaa", "aaaddddddaaa", "aaaaaaaaaaaa"},
      // A staircase boundary between two regions.
      {"aaaaaaaaab", "aaaaaaaabb", "aaaaaaabbb", "aaaaaabbbb", "aaaaabbbbb", "aaaabbbbbb",
       "aaabbbbbbb", "aabbbbbbbb"},
  };
  for (size_t i = 0; i < pictures.size(); ++i) {
    for (double tolerance : {0.5, 1.0}) {
      SCOPED_TRACE(::testing::Message() << "picture " << i << " tolerance " << tolerance);
      expectSeamless(drawn(pictures[i]), tolerance);
    }
  }
}

LabelImage checkerboardOfBlobs(uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> jitter(-1.5, 1.5), radius(4.0, 6.5);
  LabelImage image = blankImage(64, 48);
  for (int j = 0; j < 6; ++j) {
    for (int i = 0; i < 8; ++i) {
      paintEllipse(image, 4.0 + 8 * i + jitter(random), 4.0 + 8 * j + jitter(random),
                   radius(random), radius(random), 1 + (i + j) % 2 + 2 * ((i * 3 + j) % 3));
    }
  }
  return image;
}

LabelImage nestedRings(uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> jitter(-0.7, 0.7);
  LabelImage image = blankImage(60, 52);
  for (int ring = 0; ring < 7; ++ring) {
    const double r = 25.0 - 3.4 * ring;
    paintEllipse(image, 30.0 + jitter(random), 26.0 + jitter(random), r + jitter(random), r * 0.9,
                 1 + ring % 3);
  }
  // Cut some rings into sectors so that holes hold several regions.
  for (int y = 0; y < image.height; ++y) {
    for (int x = 30; x < 33; ++x) {
      int32_t& label = image.labels[static_cast<size_t>(y) * image.width + x];
      if (label == 2) label = 7;
    }
  }
  return image;
}

LabelImage randomLabels(uint32_t seed, int32_t width, int32_t height, int32_t labels) {
  std::mt19937 random(seed);
  LabelImage image = blankImage(width, height);
  for (int32_t& label : image.labels) label = static_cast<int32_t>(random() % labels);
  return image;
}

TEST(SharedBoundary, CheckerboardOfBlobs) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    for (double tolerance : {0.5, 1.0, 2.0}) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " tolerance " << tolerance);
      expectSeamless(checkerboardOfBlobs(seed), tolerance);
    }
  }
}

TEST(SharedBoundary, NestedRings) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    for (double tolerance : {0.5, 1.0, 2.0}) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " tolerance " << tolerance);
      expectSeamless(nestedRings(seed), tolerance);
    }
  }
}

TEST(SharedBoundary, RandomLabellingOfASmallLattice) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    for (double tolerance : {0.5, 1.0}) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " tolerance " << tolerance);
      expectSeamless(randomLabels(seed, 16 + seed % 5, 12 + seed % 3, 2 + seed % 3), tolerance);
    }
  }
}

TEST(SharedBoundary, LargerRandomPatches) {
  // Random labels smoothed by a few majority passes give larger regions with long boundaries.
  for (uint32_t seed : {5u, 6u}) {
    LabelImage image = randomLabels(seed, 48, 40, 4);
    for (int pass = 0; pass < 4; ++pass) {
      LabelImage next = image;
      for (int32_t y = 1; y + 1 < image.height; ++y) {
        for (int32_t x = 1; x + 1 < image.width; ++x) {
          int counts[4] = {};
          for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) ++counts[image.at(x + dx, y + dy)];
          }
          int best = 0;
          for (int l = 1; l < 4; ++l) best = counts[l] > counts[best] ? l : best;
          next.labels[static_cast<size_t>(y) * image.width + x] = best;
        }
      }
      image = next;
    }
    for (double tolerance : {0.5, 1.5}) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " tolerance " << tolerance);
      expectSeamless(image, tolerance);
    }
  }
}

}  // namespace
}  // namespace morvik_test
