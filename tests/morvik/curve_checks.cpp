// Helpers shared by the curve conversion tests.
#include "curve_checks.h"

#include <algorithm>

namespace morvik_test {

// Reads the flat point array as cubics that share end points: segment i takes points 3i to 3i+3,
// so seven points give two segments. Fewer than four points or a null array give none, and
// trailing points that do not complete a segment are ignored.
std::vector<Bezier> segmentsOf(const PwCtree& record) {
  std::vector<Bezier> segments;
  if (record.pointCount < 4 || !record.points) return segments;
  const PwPoint* p = record.points;
  for (int32_t i = 0; i + 3 < record.pointCount; i += 3) {
    Bezier segment;
    for (int k = 0; k < 4; ++k) segment.p[k] = {p[i + k].x, p[i + k].y};
    segments.push_back(segment);
  }
  return segments;
}

// The same curve traced the other way; the boundary checks look for this form of one side's
// segment among the other side's segments.
Bezier reversed(const Bezier& segment) {
  return {{segment.p[3], segment.p[2], segment.p[1], segment.p[0]}};
}

bool sameSegment(const Bezier& a, const Bezier& b) {
  for (int k = 0; k < 4; ++k) {
    if (a.p[k].x != b.p[k].x || a.p[k].y != b.p[k].y) return false;
  }
  return true;
}

// Straight only in the exact form where p1 lies on p3 and p2 on p0; a line whose control points
// sit elsewhere along it does not count.
bool isStraight(const Bezier& s) {
  return s.p[1].x == s.p[3].x && s.p[1].y == s.p[3].y && s.p[2].x == s.p[0].x &&
         s.p[2].y == s.p[0].y;
}

bool breaksAt(const std::vector<Bezier>& segments, int64_t x, int64_t y) {
  // Lattice corners are shifted by one into output coordinates, so corner (0, 0) is compared as
  // point (1, 1).
  const double px = static_cast<double>(x) + 1.0, py = static_cast<double>(y) + 1.0;
  for (const Bezier& s : segments) {
    for (int k : {0, 3}) {
      if (s.p[k].x == px && s.p[k].y == py) return true;
    }
    if (!isStraight(s)) continue;
    const Vec2 a = s.p[0], b = s.p[3];
    // A vertical straight segment passes the corner anywhere between its ends, ends included; the
    // next test does the same for horizontal ones.
    if (a.x == b.x && a.x == px && py >= std::min(a.y, b.y) && py <= std::max(a.y, b.y))
      return true;
    if (a.y == b.y && a.y == py && px >= std::min(a.x, b.x) && px <= std::max(a.x, b.x))
      return true;
  }
  return false;
}

std::vector<morvik::Corner> chainCorners(const uint8_t* chain, int32_t length, int32_t start,
                                         int32_t width) {
  std::vector<morvik::Corner> corners;
  // start indexes the row-major corner lattice of width + 1 columns, e.g. width 8 and start 20
  // give corner (2, 2).
  morvik::Corner c{start % (width + 1), start / (width + 1)};
  for (int32_t i = 0; i < length; ++i) {
    corners.push_back(c);
    // Only the low two bits choose the step, so flag bits such as junction marks do not change the
    // walk.
    c.x += morvik::kStepX[chain[i] & 3];
    c.y += morvik::kStepY[chain[i] & 3];
  }
  return corners;
}

LabelImage blankImage(int32_t width, int32_t height, int32_t label) {
  LabelImage image;
  image.width = width;
  image.height = height;
  image.labels.assign(static_cast<size_t>(width) * height, label);
  return image;
}

void paintEllipse(LabelImage& image, double cx, double cy, double rx, double ry, int32_t label) {
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) {
      // Each pixel is tested at its centre, (x + 0.5, y + 0.5).
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) image.labels[static_cast<size_t>(y) * image.width + x] = label;
    }
  }
}

void paintRect(LabelImage& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t label) {
  // The ranges are half-open: pixels x0 to x1 - 1 and y0 to y1 - 1 are painted.
  for (int32_t y = y0; y < y1; ++y) {
    for (int32_t x = x0; x < x1; ++x) image.labels[static_cast<size_t>(y) * image.width + x] = label;
  }
}

}  // namespace morvik_test
