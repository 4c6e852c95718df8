// Outlines in device space: the figures a drawing record makes or a path bracket collects,
// and the builders that turn the metafile's shapes (ellipses, arcs, rounded boxes) into them.
#pragma once

#include <cstddef>
#include <vector>

#include "imageio/metafile/affine.h"

namespace metafile {

struct PathOp {
  enum Kind { Move, Line, Curve, Close } kind;
  PointD p[3];  // Move/Line use p[0]; Curve uses all three (two controls and the end)
};

class Path {
 public:
  void moveTo(PointD p) { ops_.push_back({PathOp::Move, {p, {}, {}}}); }
  void lineTo(PointD p) { ops_.push_back({PathOp::Line, {p, {}, {}}}); }
  void curveTo(PointD c1, PointD c2, PointD p) { ops_.push_back({PathOp::Curve, {c1, c2, p}}); }
  void close() { ops_.push_back({PathOp::Close, {}}); }
  void append(const Path& other) { ops_.insert(ops_.end(), other.ops_.begin(), other.ops_.end()); }
  void clear() { ops_.clear(); }

  bool empty() const { return ops_.empty(); }
  size_t size() const { return ops_.size(); }
  const std::vector<PathOp>& ops() const { return ops_; }
  // Every coordinate finite and within `limit` of the origin.
  bool bounded(double limit) const;
  // The same outline with every point mapped by `map`.
  Path transformed(const Affine& map) const;

 private:
  std::vector<PathOp> ops_;
};

// An axis-aligned box in logical units (left, top, right, bottom as recorded).
struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
};

enum class ArcShape { Open, Chord, Pie };

// Shapes in logical units.
Path RectanglePath(const Box& box);
Path EllipsePath(const Box& box);
Path RoundRectPath(const Box& box, double cornerWidth, double cornerHeight);
// The arc of the ellipse inscribed in `box` from the ray through `start` to the ray through
// `end`. `positiveSweep` runs it from +x towards +y of logical space (the caller derives that
// from the arc direction and the orientation of the page).
Path ArcPath(const Box& box, PointD start, PointD end, bool positiveSweep, ArcShape shape);
// Appends to `path` the arc of `box`'s ellipse from angle `from` sweeping `sweep` radians
// (angles measured from +x towards +y of logical space); starts with a line when `connect`.
void AppendEllipticArc(Path& path, const Box& box, double from, double sweep, bool connect);

}  // namespace metafile
