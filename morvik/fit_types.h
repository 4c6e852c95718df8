// The tables the outline fitter works on: runs of one outline, the elements and candidate
// points of one piece, and the cubic segments it emits. Kept in one scratch object so that the
// tables are reused from outline to outline within one call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace morvik {

// A point in lattice units (pixels).
struct Vec2 {
  double x;
  double y;
};

// A lattice corner.
struct Corner {
  int64_t x;
  int64_t y;
};

// Unit step of a direction code: 0 (+x), 1 (+y), 2 (-x), 3 (-y).
constexpr int kStepX[4] = {1, 0, -1, 0};
constexpr int kStepY[4] = {0, 1, 0, -1};

// Value added to a step of a private chain copy: the corner where the step starts is a junction.
constexpr uint8_t kJunctionMark = 8;

// One straight run of equal steps.
struct Run {
  int32_t start = 0;   // chain index of the first step
  int32_t length = 0;  // steps
  uint8_t direction = 0;
  Corner startCorner{};
  Corner endCorner{};
  Vec2 a{};  // candidate near the start
  Vec2 b{};  // candidate near the end
  bool aValid = false;
  bool bValid = false;
  bool inStaircase = false;
  bool staircaseStart = false;
  bool staircaseEnd = false;
  bool pointsDone = false;
  bool corner = false;  // holds a junction: fitted as one straight segment
};

// A run as one piece traverses it (forward or reversed).
struct Element {
  int32_t run = 0;
  Corner entry{};
  Corner exit{};
  bool staircaseStart = false;  // in traversal order
  bool staircaseEnd = false;
  bool isLong = false;
  int32_t firstCandidate = 0;  // index of its first candidate in the piece's candidate table
  int32_t candidateCount = 0;  // 0, 1 or 2
};

// A valid candidate slot of an element; candidates are kept in traversal order.
struct Candidate {
  int32_t element = 0;
  uint8_t slot = 0;  // 0 first, 1 second (in traversal order)
  Vec2 p{};
  bool breakpoint = false;
};

// A cubic Bezier segment P0, P1, P2, P3.
struct Bezier {
  Vec2 p[4];
};

// A maximal sequence of runs fitted together.
struct Piece {
  int32_t firstRun = 0;  // may wrap past the last run
  int32_t runCount = 0;
  bool closed = false;    // the whole outline, no corner run anywhere
  bool reversed = false;  // fitted against the chain direction
};

// One item of an outline's output: a corner run (fitted straight) or a piece.
struct OutlinePart {
  bool cornerRun = false;
  int32_t run = 0;  // for a corner run
  Piece piece;      // otherwise
};

// Limits derived from the tolerance, fixed for one call.
struct FitLimits {
  double deviationLimit = 0;  // 2 t
  int32_t shortRunLimit = 0;  // trunc(2 t)
  int32_t longRunLimit = 0;   // trunc(20 t)
};

// Tables reused across the outlines of one call.
struct FitScratch {
  std::vector<Run> runs;
  std::vector<OutlinePart> parts;
  std::vector<Element> elements;
  std::vector<Candidate> candidates;
  std::vector<int32_t> kept;  // kept breakpoints of one piece
  std::vector<Bezier> pieceSegments;
};

}  // namespace morvik
