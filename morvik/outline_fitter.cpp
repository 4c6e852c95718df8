// The outline fitter as one driver over its stages: runs, staircases, candidates, corner runs and
// pieces, long marks, breakpoints, segment shapes, closing.
#include "morvik/outline_fitter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "morvik/breakpoints.h"
#include "morvik/pieces.h"
#include "morvik/runs.h"
#include "morvik/segments.h"

namespace morvik {

namespace {

// NaN gives 0 and values past the int32 range clamp to its ends, so limitsFor never casts out of
// range.
int32_t truncateSaturated(double value) {
  if (std::isnan(value)) return 0;
  constexpr double low = std::numeric_limits<int32_t>::min();
  constexpr double high = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(std::trunc(value), low, high));
}

// A corner run is drawn as a straight segment from its start corner to its end corner.
void appendCornerRun(const Run& run, std::vector<Bezier>& segments) {
  // A run whose end corners are equal yields no segment.
  if (run.startCorner.x == run.endCorner.x && run.startCorner.y == run.endCorner.y) return;
  const Vec2 from{static_cast<double>(run.startCorner.x) + 1.0,
                  static_cast<double>(run.startCorner.y) + 1.0};
  const Vec2 to{static_cast<double>(run.endCorner.x) + 1.0,
                static_cast<double>(run.endCorner.y) + 1.0};
  // P1 is the end and P2 is the start, so every control point lies on the chord and the cubic is a
  // straight line; both ends sit one unit further along x and y than the corners.
  segments.push_back({{from, to, from, to}});
}

// Fits one piece and appends its segments in chain order.
void appendPiece(const Piece& piece, const FitLimits& limits, FitScratch& scratch,
                 std::vector<Bezier>& segments) {
  layOutPiece(scratch.runs, piece, scratch.elements, scratch.candidates);
  // This must run before chooseBreakpoints, because the search reads isLong and the breakpoint
  // flags set here on long straight runs.
  markLongElements(scratch.runs, piece, limits.longRunLimit, scratch.elements,
                   scratch.candidates);
  chooseBreakpoints(scratch.runs, piece, limits.deviationLimit, scratch.elements,
                    scratch.candidates);
  scratch.pieceSegments.clear();
  shapePieceSegments(scratch.candidates, piece.closed, scratch.kept, scratch.pieceSegments);
  // A reversed piece was fitted against the chain, so both its segment order and each segment's
  // point order are flipped back.
  if (!piece.reversed) {
    segments.insert(segments.end(), scratch.pieceSegments.begin(), scratch.pieceSegments.end());
    return;
  }
  for (auto it = scratch.pieceSegments.rbegin(); it != scratch.pieceSegments.rend(); ++it)
    segments.push_back({{it->p[3], it->p[2], it->p[1], it->p[0]}});
}

}  // namespace

// For example, tolerance 1.7 gives deviationLimit 3.4, shortRunLimit 3 and longRunLimit 34.
FitLimits limitsFor(double tolerance) {
  return {2.0 * tolerance, truncateSaturated(2.0 * tolerance),
          truncateSaturated(20.0 * tolerance)};
}

void fitOutline(const uint8_t* chain, int32_t length, Corner start, const FitLimits& limits,
                FitScratch& scratch, std::vector<Bezier>& segments) {
  segments.clear();
  std::vector<Run>& runs = scratch.runs;
  buildRuns(chain, length, start, runs);
  // Fewer than four runs give no segments, and the caller then leaves the record without points.
  if (runs.size() < 4) return;
  findStaircases(runs);
  setCandidates(runs, limits.shortRunLimit);
  splitOutline(runs, scratch.parts);
  for (const OutlinePart& part : scratch.parts) {
    if (part.cornerRun)
      appendCornerRun(runs[static_cast<size_t>(part.run)], segments);
    else
      appendPiece(part.piece, limits, scratch, segments);
  }
  // Pieces and corner runs are fitted separately, so the last end point is set to the first start
  // point to close the outline exactly.
  if (!segments.empty()) segments.back().p[3] = segments.front().p[0];
}

}  // namespace morvik
