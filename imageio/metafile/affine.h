// Two-dimensional affine maps: x' = a·x + c·y + e, y' = b·x + d·y + f (the layout of cairo's
// matrices and of the metafile world transform).
#pragma once

#include <cmath>

namespace metafile {

constexpr double Pi = 3.14159265358979323846;

struct PointD {
  double x = 0;
  double y = 0;
};

struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  PointD apply(PointD p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  // The vector part only (for lengths and directions).
  PointD applyVector(PointD v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  double determinant() const { return a * d - b * c; }

  // Finite and invertible: a map that can place something on the page.
  bool usable() const {
    const double det = determinant();
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) &&
           std::isfinite(e) && std::isfinite(f) && std::isfinite(det) && std::fabs(det) > 1e-12;
  }

  // The map that applies `first`, then `second`.
  static Affine then(const Affine& first, const Affine& second) {
    return {first.a * second.a + first.b * second.c, first.a * second.b + first.b * second.d,
            first.c * second.a + first.d * second.c, first.c * second.b + first.d * second.d,
            first.e * second.a + first.f * second.c + second.e,
            first.e * second.b + first.f * second.d + second.f};
  }
  static Affine scaleTranslate(double sx, double sy, double tx, double ty) {
    return {sx, 0, 0, sy, tx, ty};
  }
};

}  // namespace metafile
