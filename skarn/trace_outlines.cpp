// Boundary tracing on pixel sides. A boundary side of a pixel is one whose neighbour across it
// has another colour (or lies outside); it is walked in the direction that keeps the pixel on
// the left, so side s of a pixel is one step with chain code s (0 bottom, 1 right, 2 top,
// 3 left). At the end of each side the walk turns by the connectivity rule, so every boundary
// side belongs to exactly one closed chain, and the chains of neighbouring regions run along
// the same lattice edges in opposite directions.
//
// Pixels are scanned in storage order. A region's first pixel is the lowest-leftmost one, and
// its bottom side lies on the region's outer boundary, which is traced there. Any boundary side
// of a region that is still unwalked later belongs to one of its holes.
#include "skarn/trace_outlines.h"

#include <bit>
#include <algorithm>
#include <cstddef>

#include "skarn/connectivity.h"

namespace {

constexpr int32_t StepX[4] = {1, 0, -1, 0};
constexpr int32_t StepY[4] = {0, 1, 0, -1};

// Where the walk is: the pixel on the left of the current side, and the side (= chain code).
struct Position {
  int32_t x;
  int32_t y;
  int32_t side;
  bool operator==(const Position&) const = default;
};

class BoundaryTracer {
 public:
  explicit BoundaryTracer(const PixelGrid& grid)
      : grid_(grid),
        walked_(grid.pixelCount(), 0),
        limit_(std::min<size_t>(4 * grid.pixelCount(), INT32_MAX)) {}

  // Sides of pixel (x, y) that are boundary sides and not yet walked, one bit per side.
  unsigned openSides(int32_t x, int32_t y) const {
    const size_t i = grid_.index(x, y);
    const uint32_t* pixel = &grid_.colours[i];
    const size_t w = static_cast<size_t>(grid_.width);
    const unsigned sides = (y == 0 || pixel[-static_cast<std::ptrdiff_t>(w)] != *pixel ? 1u : 0u) |
                           (x + 1 == grid_.width || pixel[1] != *pixel ? 2u : 0u) |
                           (y + 1 == grid_.height || pixel[w] != *pixel ? 4u : 0u) |
                           (x == 0 || pixel[-1] != *pixel ? 8u : 0u);
    return sides & ~walked_[i];
  }

  // True when the pixel above or below (x, y) has another colour or lies outside.
  bool differsVertically(int32_t x, int32_t y) const {
    const uint32_t c = grid_.colours[grid_.index(x, y)];
    return grid_.at(x, y - 1) != c || grid_.at(x, y + 1) != c;
  }

  // Walks the closed chain through `start` into chain_; false if it fails to close.
  bool trace(Position start) {
    chain_.clear();
    Position at = start;
    do {
      walked_[grid_.index(at.x, at.y)] |= static_cast<uint8_t>(1u << at.side);
      chain_.push_back(static_cast<uint8_t>(at.side));
      if (chain_.size() > limit_) return false;  // no chain has more sides than the picture
      at = next(at);
    } while (!(at == start));
    return true;
  }

  const std::vector<uint8_t>& chain() const { return chain_; }

  // Lattice index of the corner where the side at `p` starts.
  int32_t startCorner(Position p) const {
    static constexpr int32_t CornerX[4] = {0, 1, 1, 0};
    static constexpr int32_t CornerY[4] = {0, 0, 1, 1};
    return (p.y + CornerY[p.side]) * (grid_.width + 1) + p.x + CornerX[p.side];
  }

 private:
  // The side after `p`: turn right onto the pixel ahead-right when it belongs to the region,
  // go straight when only the pixel ahead does, otherwise turn left around this pixel.
  Position next(Position p) const {
    const uint32_t c = grid_.colours[grid_.index(p.x, p.y)];
    const int32_t right = (p.side + 3) & 3;
    const int32_t aheadX = p.x + StepX[p.side], aheadY = p.y + StepY[p.side];
    const Position turnRight{aheadX + StepX[right], aheadY + StepY[right], right};
    if (grid_.at(aheadX, aheadY) == c)
      return grid_.at(turnRight.x, turnRight.y) == c ? turnRight : Position{aheadX, aheadY, p.side};
    if (diagonalLinked(grid_, p.x, p.y, StepX[p.side] + StepX[right], StepY[p.side] + StepY[right]))
      return turnRight;
    return Position{p.x, p.y, (p.side + 1) & 3};
  }

  const PixelGrid& grid_;
  std::vector<uint8_t> walked_;  // per pixel, bit s: side s already walked
  std::vector<uint8_t> chain_;
  size_t limit_;
};

// Appends a record holding the traced chain under `parent`; null when memory runs out.
PwCtree* appendOutline(PwCtree* parent, const BoundaryTracer& tracer, Position start,
                       uint32_t label) {
  PwCtreeCell* cell = appendChild(parent);
  if (!cell) return nullptr;
  PwCtree* record = cell->record;
  const std::vector<uint8_t>& chain = tracer.chain();
  initRecord(record, chain.data(), static_cast<int32_t>(chain.size()), tracer.startCorner(start),
             label);
  return record->chainValid ? record : nullptr;
}

// Builds the tree into `root`; false when memory runs out or a chain fails to close.
bool buildTree(PwCtree* root, const PixelGrid& grid, const Regions& regions) {
  BoundaryTracer tracer(grid);
  std::vector<PwCtree*> recordOf(static_cast<size_t>(regions.count()), nullptr);
  int32_t nextRegion = 0;
  for (int32_t y = 0; y < grid.height; ++y) {
    for (size_t r = regions.rowStart[y]; r < regions.rowStart[y + 1]; ++r) {
      const Run& run = regions.runs[r];
      const auto label = static_cast<uint32_t>(run.region);
      if (run.region == nextRegion) {
        const Position start{run.x, y, 0};
        if (!tracer.trace(start)) return false;
        PwCtree* record = appendOutline(root, tracer, start, label);
        if (!record) return false;
        const uint32_t c = regions.colour[run.region];
        record->isGroup = 0;
        record->colour = PwColour{static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                                  static_cast<uint8_t>(c >> 16), 0};
        recordOf[run.region] = record;
        ++nextRegion;
      }
      for (int32_t x = run.x; x < run.end; ++x) {
        if (x != run.x && x + 1 != run.end && !tracer.differsVertically(x, y)) continue;
        for (unsigned open = tracer.openSides(x, y); open; open = tracer.openSides(x, y)) {
          const Position start{x, y, std::countr_zero(open)};
          if (!tracer.trace(start) || !appendOutline(recordOf[run.region], tracer, start, label))
            return false;
        }
      }
    }
  }
  return true;
}

}  // namespace

PwCtree* traceOutlines(const PixelGrid& grid, const Regions& regions) {
  PwCtree* root = newRecord();
  if (!root) return nullptr;
  if (!buildTree(root, grid, regions)) {
    freeTree(root);
    return nullptr;
  }
  return root;
}
