// Boundary tracing and nesting for the label-image test helper.
#include "label_tree.h"

#include <stdexcept>
#include <utility>

namespace morvik_test {

namespace {

// Direction d steps from corner (x, y) to (x + kDx[d], y + kDy[d]): 0 is right, 1 up, 2 left and 3
// down, with y counted upwards. So (d + 1) % 4 is a left turn, (d + 3) % 4 a right turn and (d +
// 2) % 4 the reverse step.
constexpr int kDx[4] = {1, 0, -1, 0};
constexpr int kDy[4] = {0, 1, 0, -1};

// One closed boundary. codes are the directions walked from the start corner, the owner region
// lies on the left of every step, and outer is set when the chain runs counterclockwise.
struct Cycle {
  int32_t owner = 0;
  int32_t start = 0;  // lattice index
  std::vector<uint8_t> codes;
  bool outer = false;
};

class Tracer {
 public:
  // Corners form a lattice of (width + 1) by (height + 1) points. Corner (x, y) is the lower left
  // of pixel (x, y) and has index y * columns + x.
  explicit Tracer(const LabelImage& image) : image_(image), columns_(image.width + 1) {}

  // Region id per pixel. Ids are numbered in the order their first pixel is met in a row-major
  // scan from y = 0.
  std::vector<int32_t> components;
  int32_t componentCount = 0;
  std::vector<Cycle> cycles;
  std::vector<uint8_t> outerEdges;  // per corner, bit d: the step d from it is on an outer cycle

  // The order matters: traceCycles reads components through leftOf, so the fill must come first.
  void run() {
    findComponents();
    traceCycles();
  }

  // Region of pixel (x, y), -1 outside the image.
  int32_t regionAt(int64_t x, int64_t y) const {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return -1;
    return components[static_cast<size_t>(y * image_.width + x)];
  }
  // Regions left and right of the step d from corner (x, y).
  int32_t leftOf(int64_t x, int64_t y, int d) const {
    // The offsets pick the pixel on the left of the step. For d = 0 from (2, 3) that is pixel (2,
    // 3), just above the step. For d = 2 from (2, 3) it is pixel (1, 2), just below the leftward
    // step.
    static constexpr int lx[4] = {0, -1, -1, 0}, ly[4] = {0, 0, -1, -1};
    return regionAt(x + lx[d], y + ly[d]);
  }
  int32_t rightOf(int64_t x, int64_t y, int d) const {
    // The right side of a step is the left side of the same edge walked back from its far end.
    return leftOf(x + kDx[d], y + kDy[d], (d + 2) % 4);
  }
  int64_t columns() const { return columns_; }

 private:
  // Depth-first flood fill that joins pixels with equal labels sharing a side. Diagonal pixels end
  // up in one region only through such a path.
  void findComponents() {
    const size_t count = image_.labels.size();
    components.assign(count, -1);
    std::vector<int32_t> stack;
    for (size_t seed = 0; seed < count; ++seed) {
      if (components[seed] >= 0) continue;
      const int32_t id = componentCount++;
      components[seed] = id;
      stack.push_back(static_cast<int32_t>(seed));
      while (!stack.empty()) {
        const int32_t p = stack.back();
        stack.pop_back();
        const int32_t x = p % image_.width, y = p / image_.width;
        for (int d = 0; d < 4; ++d) {
          const int32_t nx = x + kDx[d], ny = y + kDy[d];
          if (nx < 0 || ny < 0 || nx >= image_.width || ny >= image_.height) continue;
          const size_t q = static_cast<size_t>(ny) * image_.width + nx;
          if (components[q] >= 0 || image_.labels[q] != image_.labels[seed]) continue;
          components[q] = id;
          stack.push_back(static_cast<int32_t>(q));
        }
      }
    }
  }

  // A directed edge counts only with a real region on its left. So each edge between two regions
  // is traced once per direction, and each image-border edge once, with the inside on its left.
  bool isEdge(int64_t x, int64_t y, int d) const {
    const int32_t left = leftOf(x, y, d);
    return left >= 0 && left != rightOf(x, y, d);
  }

  // Follows one boundary, turning left first at a corner where the region touches itself
  // diagonally, so that diagonal neighbours stay apart.
  void traceCycles() {
    const int64_t rows = image_.height + 1;
    // Per corner, bit d is set once the step d from it lies on a traced cycle, so every directed
    // edge starts at most one trace.
    std::vector<uint8_t> used(static_cast<size_t>(columns_ * rows), 0);
    outerEdges.assign(used.size(), 0);
    for (int64_t y = 0; y < rows; ++y) {
      for (int64_t x = 0; x < columns_; ++x) {
        for (int d = 0; d < 4; ++d) {
          if (!isEdge(x, y, d) || (used[static_cast<size_t>(y * columns_ + x)] & (1 << d)))
            continue;
          cycles.push_back(trace(x, y, d, used));
        }
      }
    }
  }

  Cycle trace(int64_t x0, int64_t y0, int d0, std::vector<uint8_t>& used) {
    Cycle cycle;
    cycle.owner = leftOf(x0, y0, d0);
    cycle.start = static_cast<int32_t>(y0 * columns_ + x0);
    // area2 accumulates the shoelace sum, which is twice the signed area enclosed by the chain.
    int64_t x = x0, y = y0, area2 = 0;
    int d = d0;
    do {
      used[static_cast<size_t>(y * columns_ + x)] |= static_cast<uint8_t>(1 << d);
      cycle.codes.push_back(static_cast<uint8_t>(d));
      const int64_t nx = x + kDx[d], ny = y + kDy[d];
      area2 += x * ny - nx * y;
      x = nx;
      y = ny;
      // Left, then straight, then right. The reverse step is never tried, and only steps that keep
      // the same owner on the left are taken.
      for (int turn : {1, 0, 3}) {
        const int next = (d + turn) % 4;
        if (isEdge(x, y, next) && leftOf(x, y, next) == cycle.owner) {
          d = next;
          break;
        }
      }
    } while (x != x0 || y != y0 || d != d0);
    // Worked example: a lone pixel at (0, 0), traced from corner (0, 0) with d = 0, passes (1, 0),
    // (1, 1) and (0, 1). Its terms 0, 1, 1 and 0 give area2 = 2, so the chain is counterclockwise
    // and outer. A hole chain runs clockwise around the gap and sums negative.
    cycle.outer = area2 > 0;
    if (cycle.outer) {
      int64_t cx = x0, cy = y0;
      for (uint8_t code : cycle.codes) {
        outerEdges[static_cast<size_t>(cy * columns_ + cx)] |= static_cast<uint8_t>(1 << code);
        cx += kDx[code];
        cy += kDy[code];
      }
    }
    return cycle;
  }

  const LabelImage& image_;
  int64_t columns_;
};

// Regions met across the outer-boundary edges along a cycle, in chain order: the regions whose
// outer boundary shares an edge with it.
template <typename Add>
void regionsAlong(const Tracer& tracer, const Cycle& cycle, Add&& add) {
  // cycle.start is a lattice index, so the start corner is recovered by dividing by the column
  // count.
  int64_t x = cycle.start % tracer.columns(), y = cycle.start / tracer.columns();
  for (uint8_t d : cycle.codes) {
    const int64_t nx = x + kDx[d], ny = y + kDy[d];
    const int back = (d + 2) % 4;
    // The reverse edge lies on an outer cycle only when the region on this step's right has its
    // outer boundary there. Hole edges are never marked, so the search neither leaves the
    // enclosing hole nor enters holes of the regions it finds.
    if (tracer.outerEdges[static_cast<size_t>(ny * tracer.columns() + nx)] & (1 << back))
      add(tracer.rightOf(x, y, d));
    x = nx;
    y = ny;
  }
}

PwCtree* chainRecord(const Cycle& cycle) {
  // The record gets its own copy of the codes, as the outline tests check. Its label is the owner
  // region's index.
  PwCtree* record = new PwCtree;
  initRecord(record, cycle.codes.data(), static_cast<int32_t>(cycle.codes.size()), cycle.start,
             static_cast<uint32_t>(cycle.owner));
  return record;
}

// Hangs `child` under `parent` in a fresh cell.
void adopt(PwCtree* parent, PwCtree* child) {
  // appendChild puts a fresh record in the new cell. That record is released before child takes
  // its place, so each record ends up owned exactly once.
  PwCtreeCell* cell = appendChild(parent);
  deleteRecord(cell->record);
  cell->record = child;
}

}  // namespace

// Nulling other.root makes the moved-from destructor free nothing, since freeTree accepts a null
// root.
LabelTree::LabelTree(LabelTree&& other) noexcept
    : root(std::exchange(other.root, nullptr)), component(std::move(other.component)),
      regions(std::move(other.regions)), fillsHole(std::move(other.fillsHole)),
      groups(std::move(other.groups)) {}

LabelTree buildLabelTree(const LabelImage& image) {
  Tracer tracer(image);
  tracer.run();
  LabelTree tree;
  const auto regionCount = static_cast<size_t>(tracer.componentCount);
  tree.component = tracer.components;
  tree.regions.assign(regionCount, nullptr);
  tree.fillsHole.assign(regionCount, false);
  std::vector<const Cycle*> outer(regionCount, nullptr);
  std::vector<std::vector<const Cycle*>> holes(regionCount);
  for (const Cycle& cycle : tracer.cycles) {
    const auto owner = static_cast<size_t>(cycle.owner);
    // Each region has a single outer boundary, so a second outer cycle for the same owner cannot
    // be nested sensibly.
    if (cycle.outer && outer[owner]) throw std::logic_error("a region with two outer boundaries");
    if (cycle.outer)
      outer[owner] = &cycle;
    else
      holes[owner].push_back(&cycle);
  }
  for (size_t r = 0; r < regionCount; ++r) {
    // The check above leaves every region with exactly one outer cycle, which this line
    // dereferences.
    PwCtree* record = chainRecord(*outer[r]);
    record->isGroup = 0;
    record->colour.edgeClass = 1;
    tree.regions[r] = record;
  }
  // Resolve every hole: the regions along it, then their neighbours breadth first.
  std::vector<bool> nested(regionCount, false);
  // stamp[r] == holeNumber means r was already found for the current hole. Each hole gets a new
  // number, so the array never needs clearing.
  std::vector<int32_t> stamp(regionCount, -1);
  int32_t holeNumber = 0;
  for (size_t r = 0; r < regionCount; ++r) {
    for (const Cycle* hole : holes[r]) {
      std::vector<int32_t> found;
      auto add = [&](int32_t region) {
        if (region < 0 || stamp[static_cast<size_t>(region)] == holeNumber) return;
        stamp[static_cast<size_t>(region)] = holeNumber;
        found.push_back(region);
      };
      regionsAlong(tracer, *hole, add);
      // found grows while it is scanned by index, which gives breadth-first order: first the
      // regions along the hole in chain order, then the regions reached across their outer
      // boundaries.
      for (size_t i = 0; i < found.size(); ++i)
        regionsAlong(tracer, *outer[static_cast<size_t>(found[i])], add);
      ++holeNumber;
      for (int32_t region : found) {
        nested[static_cast<size_t>(region)] = true;
        // MovedMark flags every record that hangs below the root rather than at it.
        tree.regions[static_cast<size_t>(region)]->pointCount = MovedMark;
      }
      // A lone region fills the hole exactly. Its record is hung directly under the hole's owner,
      // and no group record is made.
      if (found.size() == 1) {
        tree.fillsHole[static_cast<size_t>(found[0])] = true;
        adopt(tree.regions[r], tree.regions[static_cast<size_t>(found[0])]);
        continue;
      }
      // The group record carries the hole's chain and is labelled with the owner region r.
      PwCtree* group = chainRecord(*hole);
      group->isGroup = 1;
      for (int32_t region : found) adopt(group, tree.regions[static_cast<size_t>(region)]);
      adopt(tree.regions[r], group);
      tree.groups.push_back(group);
    }
  }
  tree.root = newRecord();
  for (size_t r = 0; r < regionCount; ++r) {
    // Regions that lie in no hole go under the root in region-number order.
    if (!nested[r]) adopt(tree.root, tree.regions[r]);
  }
  return tree;
}

}  // namespace morvik_test
