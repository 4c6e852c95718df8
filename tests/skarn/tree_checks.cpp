// Checks on outline trees used by the Skarn tests.
#include "tree_checks.h"

#include <algorithm>
#include <set>

#include "skarn/skarn.h"

namespace {

// Step codes 0 to 3 move right, up, left and down on the corner lattice, with y growing upward.
constexpr int32_t StepX[4] = {1, 0, -1, 0};
constexpr int32_t StepY[4] = {0, 1, 0, -1};

// Calls visit(x, y, code) for every step, (x, y) the corner the step starts from.
template <typename Visit>
void walkChain(const PwCtree& record, int32_t width, Visit&& visit) {
  // Corners are numbered row by row, width + 1 per row: with width 4, chainStart 7 is corner (2,
  // 1).
  int64_t x = record.chainStart % (width + 1), y = record.chainStart / (width + 1);
  for (int32_t i = 0; i < record.chainLength; ++i) {
    // Only the low two bits pick the direction; chainProblem rejects codes above 3 separately.
    const int code = record.chain[i] & 3;
    visit(x, y, code);
    x += StepX[code];
    y += StepY[code];
  }
}

}  // namespace

std::string chainProblem(const PwCtree& record, int32_t width, int32_t height) {
  if (record.chainLength <= 0 || !record.chain) return "no chain";
  // The lattice has one more corner than pixels in each direction, (width + 1) * (height + 1) in
  // all.
  if (record.chainStart < 0 || record.chainStart >= (width + 1) * (height + 1)) return "start off the lattice";
  int64_t x = record.chainStart % (width + 1), y = record.chainStart / (width + 1);
  for (int32_t i = 0; i < record.chainLength; ++i) {
    if (record.chain[i] > 3) return "code " + std::to_string(record.chain[i]) + " at step " + std::to_string(i);
    x += StepX[record.chain[i]];
    y += StepY[record.chain[i]];
    // x may equal width and y may equal height, because corners lie on pixel edges.
    if (x < 0 || y < 0 || x > width || y > height) return "leaves the lattice at step " + std::to_string(i);
  }
  if (y * (width + 1) + x != record.chainStart) return "not closed";
  return "";
}

int64_t chainArea(const PwCtree& record, int32_t width) {
  int64_t area = 0;
  walkChain(record, width, [&](int64_t, int64_t y, int code) {
    // Adds -y for each right step and +y for each left: the counter-clockwise unit square from (0,
    // 0) adds 0 at y 0 and +1 at y 1, giving area 1.
    if (code == 0) area -= y;
    if (code == 2) area += y;
  });
  return area;
}

std::vector<uint32_t> paintTree(PwCtree* root, int32_t width, int32_t height) {
  std::vector<uint32_t> canvas(static_cast<size_t>(width) * height, Unpainted);
  walkTree(root, [&](PwCtree* record, int) {
    // Group records and records without a chain draw nothing themselves.
    if (record->isGroup != 0 || record->chainLength <= 0 || !record->chain) return;
    // Winding numbers: an upward step at lattice x in row y counts +1 for pixels right of x,
    // a downward step -1; summing along each row gives the winding number of every pixel.
    std::vector<int32_t> winding(canvas.size() + height, 0);
    walkChain(*record, width, [&](int64_t x, int64_t y, int code) {
      if (code == 1) winding[y * (width + 1) + x] += 1;
      // A downward step starting at corner row y crosses pixel row y - 1, hence the shift.
      if (code == 3) winding[(y - 1) * (width + 1) + x] -= 1;
    });
    const uint32_t colour = record->colour.blue | record->colour.green << 8 | record->colour.red << 16;
    for (int32_t y = 0; y < height; ++y) {
      int32_t sum = 0;
      for (int32_t x = 0; x < width; ++x) {
        sum += winding[static_cast<size_t>(y) * (width + 1) + x];
        // Each record overwrites what came before, so a child painted after its parent shows on
        // top; pixels with winding zero keep earlier colours.
        if (sum != 0) canvas[static_cast<size_t>(y) * width + x] = colour;
      }
    }
  });
  return canvas;
}

int countRepeatedRecords(PwCtree* root) {
  std::set<PwCtree*> seen;
  int repeats = 0;
  // insert reports false for a record already in the set, and each such later visit counts once.
  walkTree(root, [&](PwCtree* record, int) { repeats += seen.insert(record).second ? 0 : 1; });
  return repeats;
}

PwCtree* cleanAndExtract(const Picture& picture, int32_t speckleSize, int32_t colourDistance,
                         bool changeImage, Picture* cleaned) {
  Bitmap bitmap = makeBitmap(picture);
  SkarnHandle handle = nullptr;
  if (!dtclup(&handle, bitmap.get(), speckleSize, colourDistance, changeImage)) return nullptr;
  if (cleaned) {
    *cleaned = picture;
    // Read before the bitmap is deleted below; name and size are taken from the input picture.
    cleaned->pixels = bitmapPixels(bitmap, picture);
  }
  bitmap.reset();
  PwCtree* tree = skarn_createOutlines(handle, true, nullptr);
  // The handle is released only after extraction, which needs it; the tree goes back to the
  // caller.
  dtDM(handle);
  return tree;
}
