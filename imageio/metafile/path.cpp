// Device-space outlines and the Bezier construction of elliptic shapes.
#include "imageio/metafile/path.h"

#include <algorithm>
#include <cmath>

namespace metafile {

namespace {

// isfinite rejects NaN and infinities, so bounded() refuses them as well as far-off points.
bool PointBounded(PointD p, double limit) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= limit &&
         std::fabs(p.y) <= limit;
}

PointD EllipsePoint(double cx, double cy, double rx, double ry, double angle) {
  return {cx + rx * std::cos(angle), cy + ry * std::sin(angle)};
}

}  // namespace

bool Path::bounded(double limit) const {
  for (const PathOp& op : ops_) {
    // Only the points an op uses are checked: three for a curve, none for a close and one
    // otherwise; the unused slots hold default values.
    const int count = op.kind == PathOp::Curve ? 3 : (op.kind == PathOp::Close ? 0 : 1);
    for (int i = 0; i < count; ++i)
      if (!PointBounded(op.p[i], limit)) return false;
  }
  return true;
}

Path Path::transformed(const Affine& map) const {
  Path out;
  out.ops_.reserve(ops_.size());
  for (PathOp op : ops_) {
    // All three slots are mapped even for ops that use only one; the extra slots are never read.
    for (PointD& p : op.p) p = map.apply(p);
    out.ops_.push_back(op);
  }
  return out;
}

Path RectanglePath(const Box& box) {
  Path path;
  path.moveTo({box.left, box.top});
  path.lineTo({box.right, box.top});
  path.lineTo({box.right, box.bottom});
  path.lineTo({box.left, box.bottom});
  path.close();
  return path;
}

void AppendEllipticArc(Path& path, const Box& box, double from, double sweep, bool connect) {
  const double cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  // The radii are half the absolute sides, so a box given right-to-left or bottom-to-top yields
  // the same ellipse.
  const double rx = std::fabs(box.right - box.left) / 2, ry = std::fabs(box.bottom - box.top) / 2;
  const PointD start = EllipsePoint(cx, cy, rx, ry, from);
  if (connect)
    path.lineTo(start);
  else
    path.moveTo(start);
  // Quarter-turn pieces at most, each one cubic Bezier.
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (Pi / 2) - 1e-9)));
  const double step = sweep / pieces;
  // This is the control-point distance for a circular arc of angle step on the unit circle; for a
  // quarter turn, 4/3 · tan(π/8) ≈ 0.5523. A negative step makes k negative, which keeps the
  // controls on the side the arc runs.
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  double angle = from;
  for (int i = 0; i < pieces; ++i) {
    const double next = angle + step;
    const double c0 = std::cos(angle), s0 = std::sin(angle), c1 = std::cos(next), s1 = std::sin(next);
    // The controls lie along the tangents at both ends, scaled by rx and ry to stretch the circle
    // into the ellipse.
    path.curveTo({cx + rx * (c0 - k * s0), cy + ry * (s0 + k * c0)},
                 {cx + rx * (c1 + k * s1), cy + ry * (s1 - k * c1)}, EllipsePoint(cx, cy, rx, ry, next));
    angle = next;
  }
}

Path EllipsePath(const Box& box) {
  Path path;
  AppendEllipticArc(path, box, 0, 2 * Pi, false);
  path.close();
  return path;
}

Path RoundRectPath(const Box& box, double cornerWidth, double cornerHeight) {
  const double left = std::min(box.left, box.right), right = std::max(box.left, box.right);
  const double top = std::min(box.top, box.bottom), bottom = std::max(box.top, box.bottom);
  // Corner sizes are full ellipse diameters, clamped to the box so no corner reaches past the
  // opposite edge.
  const double w = std::min(std::fabs(cornerWidth), right - left);
  const double h = std::min(std::fabs(cornerHeight), bottom - top);
  // A zero corner would make degenerate arcs, so a plain rectangle is drawn instead.
  if (w <= 0 || h <= 0) return RectanglePath(box);
  Path path;
  // Corners run top-right, bottom-right, bottom-left, top-left, a quarter turn each; with connect
  // set, the line to each next corner forms a straight edge.
  AppendEllipticArc(path, {right - w, top, right, top + h}, -Pi / 2, Pi / 2, false);
  AppendEllipticArc(path, {right - w, bottom - h, right, bottom}, 0, Pi / 2, true);
  AppendEllipticArc(path, {left, bottom - h, left + w, bottom}, Pi / 2, Pi / 2, true);
  AppendEllipticArc(path, {left, top, left + w, top + h}, Pi, Pi / 2, true);
  path.close();
  return path;
}

Path ArcPath(const Box& box, PointD start, PointD end, bool positiveSweep, ArcShape shape) {
  const double cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  const double rx = std::fabs(box.right - box.left) / 2, ry = std::fabs(box.bottom - box.top) / 2;
  Path path;
  // A flat box has no ellipse to measure angles on, so nothing is drawn.
  if (rx <= 0 || ry <= 0) return path;
  // Angles of the two rays on the circle the ellipse is stretched from.
  const double from = std::atan2((start.y - cy) / ry, (start.x - cx) / rx);
  const double to = std::atan2((end.y - cy) / ry, (end.x - cx) / rx);
  double sweep = to - from;
  // The sweep is forced into (0, 2π] or [-2π, 0), so start and end on the same ray give a full
  // turn. For example, 0 to π/2 without positiveSweep becomes -3π/2.
  if (positiveSweep) {
    while (sweep <= 0) sweep += 2 * Pi;
  } else {
    while (sweep >= 0) sweep -= 2 * Pi;
  }
  // A pie starts at the centre, and a line joins that centre to the arc; closing adds the second
  // radius. For a chord, the close joins the arc's two ends.
  if (shape == ArcShape::Pie) path.moveTo({cx, cy});
  AppendEllipticArc(path, box, from, sweep, shape == ArcShape::Pie);
  if (shape != ArcShape::Open) path.close();
  return path;
}

}  // namespace metafile
