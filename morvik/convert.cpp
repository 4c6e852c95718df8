// The conversion driver: lattice set-up, working tree, chain copies, junction analysis, then
// fitting record by record in depth-first order.
#include "morvik/convert.h"

#include <cmath>
#include <limits>
#include <vector>

#include "morvik/junctions.h"
#include "morvik/outline_fitter.h"
#include "morvik/work_tree.h"

namespace morvik {

namespace {

void releasePoints(PwCtree& record) {
  delete[] record.points;
  record.points = nullptr;
  record.pointCount = 0;
}

// Stores the segments as 3n + 1 points; false when the array cannot be allocated.
bool storeSegments(PwCtree& record, const std::vector<Bezier>& segments) {
  const int64_t count = 3 * static_cast<int64_t>(segments.size()) + 1;
  if (count > std::numeric_limits<int32_t>::max()) return false;
  if (!allocPoints(&record, static_cast<int32_t>(count))) return false;
  PwPoint* out = record.points;
  *out++ = {segments.front().p[0].x, segments.front().p[0].y};
  for (const Bezier& segment : segments) {
    for (int i = 1; i < 4; ++i) *out++ = {segment.p[i].x, segment.p[i].y};
  }
  record.pointCount = static_cast<int32_t>(count);
  return true;
}

// The per-record effects in depth-first order; false at the first record whose points cannot
// be stored.
bool fitRecords(WorkTree& work, const FitLimits& limits, bool fitGroups) {
  FitScratch scratch;
  std::vector<Bezier> segments;
  for (const WorkNode& node : work.nodes) {
    PwCtree& record = *node.record;
    if (record.chainLength <= 0) continue;
    if (record.points) releasePoints(record);
    if (!fitGroups && record.isGroup == 1) continue;
    if (!node.hasChain) continue;
    fitOutline(work.chain(node), node.length, node.start, limits, scratch, segments);
    if (segments.empty()) continue;
    if (!storeSegments(record, segments)) return false;
  }
  return true;
}

}  // namespace

bool convertTree(PwCtree* root, double tolerance, int32_t width, int32_t height, bool fitGroups,
                 ChainForm form) {
  Lattice lattice;
  if (!root || std::isnan(tolerance) || !makeLattice(width, height, lattice)) return false;
  std::vector<uint8_t> cornerTable(static_cast<size_t>(lattice.corners()), 0);
  WorkTree work;
  collectNodes(root, work);
  if (form == ChainForm::Corners)
    copyChains(lattice, work);
  else
    deriveCentreChains(lattice, work);
  markJunctions(lattice, work, cornerTable);
  return fitRecords(work, limitsFor(tolerance), fitGroups);
}

void dropAllPoints(PwCtree* root) {
  walkTree(root, [](PwCtree* record, int) { releasePoints(*record); });
}

}  // namespace morvik
