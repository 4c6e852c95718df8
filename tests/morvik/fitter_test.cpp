// The outline fitter on single chains: angleFor, the limits, straight edges and staircases,
// canonical direction of pieces, closing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>

#include "curve_checks.h"
#include "morvik/outline_fitter.h"
#include "morvik/pieces.h"
#include "morvik/segments.h"

namespace morvik_test {
namespace {

using morvik::Corner;
using morvik::FitScratch;

std::vector<Bezier> fit(const std::vector<uint8_t>& chain, Corner start, double tolerance) {
  // Each call gets fresh scratch, so fits never share state between tests.
  FitScratch scratch;
  std::vector<Bezier> segments;
  morvik::fitOutline(chain.data(), static_cast<int32_t>(chain.size()), start,
                     morvik::limitsFor(tolerance), scratch, segments);
  return segments;
}

void append(std::vector<uint8_t>& chain, uint8_t code, int count) {
  chain.insert(chain.end(), static_cast<size_t>(count), code);
}

std::vector<uint8_t> rectangleChain(int width, int height) {
  // Steps of codes 0, 1, 2, 3 in turn; the rectangle tests below expect codes 0 and 1 to move +x
  // and +y, so the walk goes round and returns to its start.
  std::vector<uint8_t> chain;
  append(chain, 0, width);
  append(chain, 1, height);
  append(chain, 2, width);
  append(chain, 3, height);
  return chain;
}

// The outer chain of the largest region's record in a label image.
std::vector<uint8_t> outerChain(const LabelImage& image, int32_t region, Corner& start) {
  LabelTree tree = buildLabelTree(image);
  const PwCtree& record = *tree.regions[static_cast<size_t>(region)];
  // chainStart is split by the width + 1 corners per row into the corner the chain starts at.
  start = {record.chainStart % (image.width + 1), record.chainStart / (image.width + 1)};
  return {record.chain, record.chain + record.chainLength};
}

bool nearPoint(Vec2 p, double x, double y) {
  // A half-pixel box on each axis, for end points that may sit at run midpoints rather than on
  // corners.
  return std::fabs(p.x - x) <= 0.5 && std::fabs(p.y - y) <= 0.5;
}

TEST(AngleFor, Limits) {
  struct Case {
    double x, expected;
  };
  const Case cases[] = {
      {0.0, 0.0},    {0.005, 0.005}, {0.0099, 0.0099},  // below 0.01: the value itself
      {1.0, 1.0},    {2.5, 2.5},     {0.95, 0.95},      // at or near the upper limit
      {0.05, 0.15},  {0.2, 0.6},                         // fine and coarse search
  };
  for (const Case& c : cases) EXPECT_NEAR(morvik::angleFor(c.x), c.expected, 1e-9) << c.x;
}

TEST(FitLimits, DerivedFromTolerance) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    double tolerance, deviation;
    int32_t shortRun, longRun;
  };
  // The cases fit truncation of twice and twenty times the tolerance, saturated to the int32
  // range: 0.5 gives 1 and 10, 0.3 gives 0 and 6, 0.04 gives 0 and 0, and 1e300 gives the maximum.
  const Case cases[] = {
      {0.5, 1.0, 1, 10}, {0.3, 0.6, 0, 6},        {0.04, 0.08, 0, 0},
      {-1.0, -2.0, -2, -20}, {1e300, 2e300, kMax, kMax}, {-1e300, -2e300, kMin, kMin},
  };
  for (const Case& c : cases) {
    const morvik::FitLimits limits = morvik::limitsFor(c.tolerance);
    EXPECT_EQ(limits.deviationLimit, c.deviation) << c.tolerance;
    EXPECT_EQ(limits.shortRunLimit, c.shortRun) << c.tolerance;
    EXPECT_EQ(limits.longRunLimit, c.longRun) << c.tolerance;
  }
}

TEST(OutlineFitter, FewerThanFourRunsGiveNoCurve) {
  // Run counts: {0, 2} has two runs and {0, 0, 1, 2, 2} three.
  EXPECT_TRUE(fit({0, 2}, {0, 0}, 0.5).empty());
  EXPECT_TRUE(fit({0, 0, 1, 2, 2}, {0, 0}, 0.5).empty());
}

TEST(OutlineFitter, LongStraightEdgeStaysOneSegment) {
  // A 30 by 5 rectangle from corner (2, 3): the bottom edge runs from lattice (2, 3) to (32, 3),
  // which is (3, 4) to (33, 4) in output coordinates.
  const auto segments = fit(rectangleChain(30, 5), {2, 3}, 0.5);
  ASSERT_EQ(segments.size(), 4u);
  const Bezier& bottom = segments[0];
  EXPECT_EQ(bottom.p[0].x, 3.0);
  EXPECT_EQ(bottom.p[0].y, 4.0);
  EXPECT_EQ(bottom.p[3].x, 33.0);
  EXPECT_EQ(bottom.p[3].y, 4.0);
  for (const Vec2& p : bottom.p) EXPECT_EQ(p.y, 4.0) << "control points stay on the edge";
}

TEST(OutlineFitter, TinyToleranceKeepsEveryRunStraight) {
  // longRunLimit 0: every run is long and becomes a straight segment between its corners.
  const auto segments = fit(rectangleChain(3, 2), {0, 0}, 0.04);
  ASSERT_EQ(segments.size(), 4u);
  // The 3 by 2 rectangle's corners from (0, 0), each shifted by one into output coordinates.
  const double corners[4][2] = {{1, 1}, {4, 1}, {4, 3}, {1, 3}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(segments[i].p[0].x, corners[i][0]);
    EXPECT_EQ(segments[i].p[0].y, corners[i][1]);
    for (const Vec2& p : segments[i].p) {
      EXPECT_TRUE(p.x == corners[i][0] || p.y == corners[i][1]) << "straight along the edge";
    }
  }
}

TEST(OutlineFitter, LongDiagonalStaircaseIsOneSegment) {
  // A right triangle whose hypotenuse is a 45-degree staircase of 2 x 16 unit runs.
  constexpr int kSide = 16;
  std::vector<uint8_t> chain;
  // Sixteen steps of code 0, sixteen alternating pairs of codes 1 and 2, then sixteen of code 3,
  // so the chain closes on its start.
  append(chain, 0, kSide);
  for (int i = 0; i < kSide; ++i) {
    append(chain, 1, 1);
    append(chain, 2, 1);
  }
  append(chain, 3, kSide);
  for (double tolerance : {0.5, 0.7}) {
    const auto segments = fit(chain, {0, 0}, tolerance);
    ASSERT_EQ(segments.size(), 3u) << tolerance;
    // Lattice corner (16, 0) is output point (17, 1); the half-pixel slack allows the hypotenuse
    // to end near rather than on the corner.
    EXPECT_TRUE(nearPoint(segments[1].p[0], kSide + 1, 1)) << tolerance;
    EXPECT_TRUE(nearPoint(segments[1].p[3], 1, kSide + 1)) << tolerance;
  }
}

TEST(OutlineFitter, ClosesExactlyOnItsFirstPoint) {
  LabelImage image = blankImage(40, 30);
  paintEllipse(image, 20.3, 14.8, 15.2, 9.7, 1);
  Corner start{};
  const auto chain = outerChain(image, 1, start);
  for (double tolerance : {0.2, 0.5, 1.0, 3.0}) {
    const auto segments = fit(chain, start, tolerance);
    ASSERT_GE(segments.size(), 2u) << tolerance;
    // Exact equality: the last segment must end on the very value the first starts on, not merely
    // close to it.
    EXPECT_EQ(segments.back().p[3].x, segments.front().p[0].x);
    EXPECT_EQ(segments.back().p[3].y, segments.front().p[0].y);
    for (size_t i = 1; i < segments.size(); ++i) {
      EXPECT_EQ(segments[i].p[0].x, segments[i - 1].p[3].x) << "segments join";
      EXPECT_EQ(segments[i].p[0].y, segments[i - 1].p[3].y) << "segments join";
      const Vec2 a = segments[i].p[0], b = segments[i].p[3];
      // Consecutive end points must be more than half a pixel apart on at least one axis.
      EXPECT_TRUE(std::fabs(a.x - b.x) > 0.5 || std::fabs(a.y - b.y) > 0.5)
          << "breakpoints within half a pixel make no segment";
    }
  }
}

// Runs 0 and 4 are corner runs; runs 1 to 3 form one piece whose end candidates are given.
morvik::Piece pieceBetween(Vec2 first, Vec2 last, int32_t pieceRuns) {
  // Every run has length 1 and both candidates at (5, 5), so only the two end candidates set below
  // differ.
  std::vector<morvik::Run> runs(static_cast<size_t>(pieceRuns) + 2);
  for (morvik::Run& run : runs) {
    run.length = 1;
    run.aValid = run.bValid = true;
    run.a = run.b = {5, 5};
  }
  // Corner runs on both sides make splitOutline cut the outline into three parts, the piece being
  // the middle one.
  runs.front().corner = runs.back().corner = true;
  runs[1].a = first;
  runs[static_cast<size_t>(pieceRuns)].b = last;
  std::vector<morvik::OutlinePart> parts;
  morvik::splitOutline(runs, parts);
  EXPECT_EQ(parts.size(), 3u);
  return parts[1].piece;
}

TEST(PieceDirection, FromTheSmallerTruncatedEnd) {
  struct Case {
    Vec2 first, last;
    bool reversed;
  };
  const Case cases[] = {
      {{1, 5}, {3, 2}, false},     {{3, 2}, {1, 5}, true},        // x decides
      {{2, 1}, {2, 4}, false},     {{2, 4}, {2, 1}, true},        // equal x: y decides
      {{2.5, 3}, {2.9, 3.7}, true}, {{2.9, 3.7}, {2.5, 3}, true},  // same after truncation
  };
  for (const Case& c : cases) {
    const morvik::Piece piece = pieceBetween(c.first, c.last, 3);
    EXPECT_EQ(piece.firstRun, 1);
    EXPECT_EQ(piece.runCount, 3);
    EXPECT_EQ(piece.reversed, c.reversed) << c.first.x << "," << c.first.y;
  }
  // With one piece run both ends come from the same run, and a single run is kept forward even
  // though its first end would otherwise reverse it.
  EXPECT_FALSE(pieceBetween({3, 2}, {1, 5}, 1).reversed) << "a single run fits forward";
}

// The same boundary walked the other way, with the junction marks on the same corners.
std::vector<uint8_t> reverseChain(const std::vector<uint8_t>& chain) {
  std::vector<uint8_t> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    out.push_back(static_cast<uint8_t>(((*it & 3) + 2) % 4));
  return out;
}

void markCorners(std::vector<uint8_t>& chain, Corner start, const std::set<int64_t>& junctions) {
  Corner c = start;
  for (uint8_t& code : chain) {
    // The key y * 1000 + x is unique while x stays below 1000, far above the widths used here.
    if (junctions.count(c.y * 1000 + c.x)) code |= morvik::kJunctionMark;
    c.x += morvik::kStepX[code & 3];
    c.y += morvik::kStepY[code & 3];
  }
}

// Every segment of one outline appears reversed in the other.
void expectMirrored(const std::vector<Bezier>& a, const std::vector<Bezier>& b) {
  // Counts must match and each segment of a needs its reverse somewhere in b; the check does not
  // pair segments one to one.
  ASSERT_EQ(a.size(), b.size());
  for (const Bezier& s : a) {
    bool found = false;
    for (const Bezier& t : b) found = found || sameSegment(reversed(s), t);
    EXPECT_TRUE(found) << "segment from (" << s.p[0].x << "," << s.p[0].y << ") to (" << s.p[3].x
                       << "," << s.p[3].y << ") has no mirror";
  }
}

TEST(PieceDirection, BothWaysRoundABoundaryGiveTheSameCurve) {
  LabelImage image = blankImage(48, 40);
  paintEllipse(image, 24.2, 19.7, 20.1, 14.3, 1);
  paintEllipse(image, 30.0, 25.0, 9.0, 11.0, 1);
  paintRect(image, 8, 12, 20, 15, 1);
  Corner start{};
  const auto outline = outerChain(image, 1, start);
  std::mt19937 random(7);
  for (int trial = 0; trial < 20; ++trial) {
    // A few junction corners picked along the boundary.
    const auto corners = chainCorners(outline.data(), static_cast<int32_t>(outline.size()),
                                      static_cast<int32_t>(start.y * 49 + start.x), 48);
    std::set<int64_t> junctions;
    const int count = 1 + trial % 5;
    for (int j = 0; j < count; ++j) {
      // Picks may repeat, so the set holds between one and count junctions.
      const Corner c = corners[random() % corners.size()];
      junctions.insert(c.y * 1000 + c.x);
    }
    std::vector<uint8_t> forward = outline, backward = reverseChain(outline);
    markCorners(forward, start, junctions);
    markCorners(backward, start, junctions);
    for (double tolerance : {0.5, 1.5}) {
      SCOPED_TRACE(::testing::Message() << "trial " << trial << " tolerance " << tolerance);
      expectMirrored(fit(forward, start, tolerance), fit(backward, start, tolerance));
    }
  }
}

bool hasSegment(const std::vector<Bezier>& segments, Vec2 from, Vec2 to) {
  for (const Bezier& s : segments) {
    // from and to are lattice positions; one is added to compare in output coordinates, with exact
    // equality.
    if (s.p[0].x == from.x + 1 && s.p[0].y == from.y + 1 && s.p[3].x == to.x + 1 &&
        s.p[3].y == to.y + 1)
      return true;
  }
  return false;
}

TEST(OutlineFitter, LongStaircasesSharingARunAreOneSegmentEach) {
  // A 45-degree staircase followed by a 1:2 staircase; the run between them ends the first and
  // starts the second. Junctions at (0, 0) and (35, 22) make the slope one open piece. Each
  // staircase runs from the midpoint of its first run to the midpoint of its last, in both
  // directions round the boundary.
  std::vector<uint8_t> outline;
  // With codes 0 and 1 stepping +x and +y, the slope reaches x 3 + 12 + 20 = 35 and y 12 + 10 = 22
  // before codes 2 and 3 close the outline back to (0, 0).
  append(outline, 0, 3);
  for (int i = 0; i < 12; ++i) {
    append(outline, 1, 1);
    append(outline, 0, 1);
  }
  for (int i = 0; i < 10; ++i) {
    append(outline, 1, 1);
    append(outline, 0, 2);
  }
  append(outline, 2, 35);
  append(outline, 3, 22);
  // Key 0 is corner (0, 0) and 22 * 1000 + 35 is corner (35, 22), the two ends of the slope.
  const std::set<int64_t> junctions{0, 22 * 1000 + 35};
  std::vector<uint8_t> forward = outline, backward = reverseChain(outline);
  markCorners(forward, {0, 0}, junctions);
  markCorners(backward, {0, 0}, junctions);
  for (double tolerance : {0.5, 0.6}) {
    SCOPED_TRACE(::testing::Message() << "tolerance " << tolerance);
    const auto segments = fit(forward, {0, 0}, tolerance);
    // After twelve pairs the walk is at (15, 12); the shared vertical run to (15, 13) has midpoint
    // (15, 12.5). The second staircase ends at the midpoint of run (31, 21) to (33, 21), namely
    // (32, 21).
    EXPECT_TRUE(hasSegment(segments, {3.5, 1}, {15, 12.5}));
    EXPECT_TRUE(hasSegment(segments, {15, 12.5}, {32, 21}));
    expectMirrored(segments, fit(backward, {0, 0}, tolerance));
  }
}

}  // namespace
}  // namespace morvik_test
