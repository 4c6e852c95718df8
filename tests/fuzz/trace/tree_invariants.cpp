// Checks on outline trees shared by the tracing fuzz targets.
#include "tree_invariants.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

namespace {

// Chain code c moves by (StepX[c], StepY[c]): 0 is +x, 1 is +y, 2 is -x and 3 is -y, so codes 0
// and 2 are the only horizontal steps.
constexpr int64_t StepX[4] = {1, 0, -1, 0};
constexpr int64_t StepY[4] = {0, 1, 0, -1};

// The margin is half the larger side on every edge, not per axis. For example, width 10 and height
// 4 give margin 5, so x is accepted in [-4, 16] and y in [-4, 10].
bool NearBox(const PwPoint& point, int32_t width, int32_t height) {
  const double margin = std::max(width, height) / 2.0;
  return point.x >= 1.0 - margin && point.y >= 1.0 - margin && point.x <= width + 1.0 + margin &&
         point.y <= height + 1.0 + margin;
}

}  // namespace

void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "outline tree check failed: %s\n", what);
  std::abort();
}

// Iterative depth-first walk with an explicit stack. One set holds record and cell pointers alike,
// so a record listed under two cells, a cell in two lists, or any cycle trips the first repeated
// insert and aborts. A null root yields an empty order, and cells with a null record are walked
// but add no child.
std::vector<PwCtree*> RequireOwnedOnce(PwCtree* root) {
  std::vector<PwCtree*> order;
  if (!root) return order;
  std::unordered_set<const void*> seen;  // records and cells alike
  std::vector<PwCtree*> pending{root};
  std::vector<PwCtree*> children;
  while (!pending.empty()) {
    PwCtree* record = pending.back();
    pending.pop_back();
    Require(seen.insert(record).second, "a record is reachable twice");
    order.push_back(record);
    children.clear();
    // For an empty child list, last stays null, so lastChild must then be null too.
    PwCtreeCell* last = nullptr;
    for (PwCtreeCell* cell = record->children; cell; cell = cell->next) {
      Require(seen.insert(cell).second, "a cell is reachable twice");
      last = cell;
      if (cell->record) children.push_back(cell->record);
    }
    Require(record->lastChild == last, "lastChild is not the last cell of its list");
    // The children are pushed in reverse so the first child is popped next, giving root-first
    // order with siblings in list order.
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return order;
}

// chainStart indexes the lattice row by row with width + 1 columns. For example, width 2 gives 3
// columns, so start 4 is (1, 1). Codes above 3 are rejected before they index StepX, and bounds
// are checked after every step, so a chain that leaves the lattice and comes back is still
// refused.
bool IsClosedOnLattice(const PwCtree& record, int32_t width, int32_t height) {
  if (record.chainLength <= 0 || !record.chain) return false;
  const int64_t columns = int64_t{width} + 1;
  // 64-bit arithmetic keeps columns * (height + 1) from overflowing for large sizes.
  if (record.chainStart < 0 || record.chainStart >= columns * (int64_t{height} + 1)) return false;
  int64_t x = record.chainStart % columns, y = record.chainStart / columns;
  for (int32_t i = 0; i < record.chainLength; ++i) {
    const uint8_t code = record.chain[i];
    if (code > 3) return false;
    x += StepX[code];
    y += StepY[code];
    if (x < 0 || y < 0 || x > width || y > height) return false;
  }
  return y * columns + x == record.chainStart;
}

// Shoelace sum over axis-aligned steps, so only y is tracked: each +x step subtracts its row and
// each -x step adds it. For the unit square from (0, 0) with codes 0, 1, 2, 3, the +x step at y 0
// adds nothing and the -x step at y 1 adds 1, giving +1. Codes index StepY unchecked, so only
// chains IsClosedOnLattice accepted may be passed.
int64_t SignedArea(const PwCtree& record, int32_t width) {
  const int64_t columns = int64_t{width} + 1;
  int64_t y = record.chainStart / columns;
  int64_t area = 0;
  for (int32_t i = 0; i < record.chainLength; ++i) {
    const uint8_t code = record.chain[i];
    if (code == 0) area -= y;
    if (code == 2) area += y;
    y += StepY[code];
  }
  return area;
}

void RequireClosedCurves(const std::vector<PwCtree*>& records) {
  for (const PwCtree* record : records) {
    // Records without a curve are skipped, not failed.
    if (record->pointCount <= 0) continue;
    Require(record->points != nullptr, "pointCount without points");
    // One start point plus three per cubic segment: 4 points make 1 segment and 7 make 2.
    Require(record->pointCount >= 4 && record->pointCount % 3 == 1, "pointCount is not 3n + 1");
    const PwPoint* points = record->points;
    const int32_t last = record->pointCount - 1;
    for (int32_t i = 0; i <= last; ++i)
      Require(std::isfinite(points[i].x) && std::isfinite(points[i].y), "a point is not finite");
    // The comparison is exact, with no tolerance: the closing point must repeat the first bit for
    // bit.
    Require(points[0].x == points[last].x && points[0].y == points[last].y,
            "the curve does not end where it starts");
  }
}

void RequireNearImage(const PwCtree& record, int32_t width, int32_t height) {
  // Stepping by 3 visits only segment ends (0, 3, 6, ...) and skips control points. The point is
  // printed before aborting so the log shows which one and where.
  for (int32_t i = 0; i < record.pointCount; i += 3) {
    if (NearBox(record.points[i], width, height)) continue;
    std::fprintf(stderr, "point %d of %d is (%g, %g) on a %d x %d image\n", i, record.pointCount,
                 record.points[i].x, record.points[i].y, width, height);
    Require(false, "a segment end is off the image");
  }
}
