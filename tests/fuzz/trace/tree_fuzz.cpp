// The trace builder and both curve conversions on arbitrary outline trees: chains that are
// not closed, leave the lattice, start off it or hold codes above 3; chain lengths without
// chains; holes that match no boundary, their own region's or several regions' boundaries;
// marker counts, stale points, cells without records and nesting below holes. Whatever the
// tree, the calls must not crash, leak or touch memory they do not own, the tree must stay a
// tree (every record owned once), and any curve written must be closed.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "morvik/morvik.h"
#include "quenby/quenby.h"
#include "tree_invariants.h"

namespace {

constexpr int32_t MaxSide = 24;      // lattice the chains are drawn on
constexpr int MaxDepth = 4;          // nesting below the root's children
constexpr size_t MaxRecords = 256;

// Builds a tree from the input. Chains are drawn on a width x height lattice; rectangles and
// reused chains make boundaries meet, so that the builder's hole resolution gets exercised.
class TreeBuilder {
 public:
  TreeBuilder(FuzzedDataProvider& input, int32_t width, int32_t height)
      : input_(input), width_(width), height_(height) {}

  PwCtree* build() {
    PwCtree* root = newRecord();
    Require(root != nullptr, "out of memory building the tree");
    const int regions = input_.ConsumeIntegralInRange<int>(0, 16);
    for (int i = 0; i < regions; ++i) addChild(*root, 1);
    return root;
  }

 private:
  enum class Chain { None, LengthOnly, Rectangle, Random, Earlier, kMaxValue = Earlier };

  void addChild(PwCtree& parent, int depth) {
    if (records_ >= MaxRecords) return;
    ++records_;
    PwCtreeCell* cell = appendChild(&parent);
    Require(cell && cell->record, "out of memory building the tree");
    if (input_.ConsumeIntegralInRange<int>(0, 9) == 0) {  // a cell without a record
      deleteRecord(cell->record);
      cell->record = nullptr;
      return;
    }
    PwCtree& record = *cell->record;
    fillChain(record);
    fillFields(record);
    const int children = depth < MaxDepth ? input_.ConsumeIntegralInRange<int>(0, depth == 1 ? 3 : 1) : 0;
    for (int i = 0; i < children; ++i) addChild(record, depth + 1);
  }

  void fillChain(PwCtree& record) {
    std::vector<uint8_t> codes;
    int32_t start = 0;
    switch (input_.ConsumeEnum<Chain>()) {
      case Chain::None:
        return;
      case Chain::LengthOnly:  // as left by a chain copy that could not be allocated
        record.chainLength = input_.ConsumeIntegralInRange<int32_t>(1, 64);
        record.chainValid = 0;
        return;
      case Chain::Rectangle:
        start = rectangle(codes);
        break;
      case Chain::Random:
        start = randomChain(codes);
        break;
      case Chain::Earlier:  // forwards or backwards: a hole matching an outer boundary
        if (chains_.empty()) return;
        start = earlier(codes);
        break;
    }
    initRecord(&record, codes.data(), static_cast<int32_t>(codes.size()), start, records_);
    chains_.push_back({codes, start});
  }

  // Closed rectangle from a corner that may lie just off the lattice, counter-clockwise or
  // clockwise. Returns the start corner.
  int32_t rectangle(std::vector<uint8_t>& codes) {
    const int32_t x0 = input_.ConsumeIntegralInRange<int32_t>(-1, width_);
    const int32_t y0 = input_.ConsumeIntegralInRange<int32_t>(-1, height_);
    const int32_t w = input_.ConsumeIntegralInRange<int32_t>(1, width_ + 1);
    const int32_t h = input_.ConsumeIntegralInRange<int32_t>(1, height_ + 1);
    codes.insert(codes.end(), w, 0);
    codes.insert(codes.end(), h, 1);
    codes.insert(codes.end(), w, 2);
    codes.insert(codes.end(), h, 3);
    int32_t start = y0 * (width_ + 1) + x0;
    if (input_.ConsumeBool()) reverse(codes, start);
    return start;
  }

  // A copy of a chain drawn before, walked forwards or backwards. Returns the start corner.
  int32_t earlier(std::vector<uint8_t>& codes) {
    const DrawnChain& drawn = chains_[input_.ConsumeIntegralInRange<size_t>(0, chains_.size() - 1)];
    codes = drawn.codes;
    int32_t start = drawn.start;
    if (input_.ConsumeBool()) reverse(codes, start);
    return start;
  }

  // Codes 0 to 3 mostly, any byte now and then, from a start that may lie off the lattice.
  int32_t randomChain(std::vector<uint8_t>& codes) {
    const bool anyByte = input_.ConsumeIntegralInRange<int>(0, 7) == 0;
    codes.resize(input_.ConsumeIntegralInRange<size_t>(1, 64));
    for (uint8_t& code : codes) code = input_.ConsumeIntegral<uint8_t>() & (anyByte ? 0xFF : 3);
    const int32_t corners = (width_ + 1) * (height_ + 1);
    return input_.ConsumeIntegralInRange<int32_t>(-2, corners + 1);
  }

  // The same path walked backwards from where it ends (its start when closed).
  void reverse(std::vector<uint8_t>& codes, int32_t& start) const {
    for (uint8_t code : codes) {
      if ((code & 3) == 0) start += 1;
      if ((code & 3) == 1) start += width_ + 1;
      if ((code & 3) == 2) start -= 1;
      if ((code & 3) == 3) start -= width_ + 1;
    }
    std::vector<uint8_t> backwards(codes.rbegin(), codes.rend());
    for (uint8_t& code : backwards) code ^= 2;  // 0 <-> 2, 1 <-> 3; higher bits kept
    codes.swap(backwards);
  }

  void fillFields(PwCtree& record) {
    record.isGroup = input_.ConsumeIntegralInRange<int32_t>(0, 2);
    record.colour = {input_.ConsumeIntegral<uint8_t>(), input_.ConsumeIntegral<uint8_t>(),
                     input_.ConsumeIntegral<uint8_t>(), 0};
    switch (input_.ConsumeIntegralInRange<int>(0, 4)) {
      case 0: record.pointCount = MovedMark; break;
      case 1: record.pointCount = DiscardMark; break;
      case 2: record.pointCount = input_.ConsumeIntegralInRange<int32_t>(-3, -1); break;
      case 3: stalePoints(record); break;
      default: break;
    }
  }

  // A closed curve of n segments on the first pixel, as an earlier conversion would leave it.
  void stalePoints(PwCtree& record) {
    const int32_t count = 3 * input_.ConsumeIntegralInRange<int32_t>(1, 4) + 1;
    Require(allocPoints(&record, count), "out of memory building the tree");
    for (int32_t i = 0; i < count; ++i) record.points[i] = {1.0 + (i % 3) / 2.0, 1.0 + (i % 2)};
    record.points[count - 1] = record.points[0];
    record.pointCount = count;
  }

  struct DrawnChain {
    std::vector<uint8_t> codes;
    int32_t start;
  };

  FuzzedDataProvider& input_;
  int32_t width_, height_;
  std::vector<DrawnChain> chains_;
  uint32_t records_ = 0;
};

// The size given to the libraries: usually the lattice the chains were drawn on, sometimes
// another one, zero or negative.
// Mostly tolerances a user could set (0 to 10 pixels), sometimes a negative, an extreme or a
// value that is not a number at all, as a damaged settings file could hold.
double Tolerance(FuzzedDataProvider& input) {
  switch (input.ConsumeIntegralInRange<int>(0, 15)) {
    case 0: return std::numeric_limits<double>::quiet_NaN();
    case 1: return std::numeric_limits<double>::infinity();
    case 2: return input.ConsumeFloatingPoint<double>();
    default: return input.ConsumeIntegralInRange<int32_t>(-5, 100) / 10.0;
  }
}

int32_t CallSize(FuzzedDataProvider& input, int32_t drawn) {
  return input.ConsumeIntegralInRange<int>(0, 7) == 0 ? input.ConsumeIntegralInRange<int32_t>(-1, 40)
                                                       : drawn;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const int32_t drawnWidth = input.ConsumeIntegralInRange<int32_t>(1, MaxSide);
  const int32_t drawnHeight = input.ConsumeIntegralInRange<int32_t>(1, MaxSide);
  const int32_t width = CallSize(input, drawnWidth), height = CallSize(input, drawnHeight);
  const bool trace = input.ConsumeIntegralInRange<int>(0, 7) != 0;
  const bool centresFirst = input.ConsumeBool();
  const double tolerance = Tolerance(input);
  const int32_t centreTolerance = input.ConsumeIntegralInRange<int32_t>(-2, 30);
  const int32_t fitGroups = input.ConsumeIntegral<int32_t>();

  PwCtree* root = TreeBuilder(input, drawnWidth, drawnHeight).build();
  if (trace) {
    const bool nested = crtr(root, width, height);
    RequireOwnedOnce(root);
    if (nested) {
      for (PwCtreeCell* cell = root->children; cell; cell = cell->next)
        Require(!cell->record || cell->record->pointCount != DiscardMark, "a discarded record survived");
    }
  }
  // Either order: the centre-line conversion drops every point first, the corner conversion
  // replaces the points of what it fits.
  for (int pass = 0; pass < 2; ++pass) {
    if ((pass == 0) == centresFirst)
      crvbEx(root, centreTolerance, width, height, fitGroups);
    else
      bmbEx(root, tolerance, width, height, fitGroups);
    const std::vector<PwCtree*> records = RequireOwnedOnce(root);
    RequireClosedCurves(records);
    // Chains that are not closed on the lattice make curves of any shape; closed ones must stay
    // near the image as they do in a real trace. Stale points lie on the first pixel.
    if (width < 1 || height < 1) continue;
    for (const PwCtree* record : records)
      if (IsClosedOnLattice(*record, width, height)) RequireNearImage(*record, width, height);
  }
  flipVertical(root, width + 1, height + 1);
  freeTree(root);
  return 0;
}
