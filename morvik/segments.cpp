// Shapes of the cubic segments: breakpoints closer than half a pixel are merged, and each
// segment's inner control points turn its chord by an angle that matches the mean offset of the
// candidate polyline it replaces.
#include "morvik/segments.h"

#include <cmath>

namespace morvik {

namespace {

constexpr double kMergeDistance = 0.5;  // pixels, per axis
constexpr double kTiny = 0.00001;       // pixels
constexpr double kArm = 0.4;            // control arm as a fraction of the chord

bool closeTogether(Vec2 a, Vec2 b) {
  return std::fabs(a.x - b.x) <= kMergeDistance && std::fabs(a.y - b.y) <= kMergeDistance;
}

Vec2 rotate(Vec2 v, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Length-weighted mean offset, to the left of the chord, of the polyline from p0 through the
// candidates strictly between `from` and `to` (cyclically) to p3.
double meanOffset(const std::vector<Candidate>& candidates, int32_t from, int32_t to, double chord) {
  const Vec2 p0 = candidates[static_cast<size_t>(from)].p;
  const Vec2 p3 = candidates[static_cast<size_t>(to)].p;
  if (std::fabs(p3.x - p0.x) + std::fabs(p3.y - p0.y) < kTiny) return 0.0;
  const Vec2 normal{-(p3.y - p0.y) / chord, (p3.x - p0.x) / chord};
  const auto count = static_cast<int32_t>(candidates.size());
  double totalLength = 0.0, weighted = 0.0;
  Vec2 o = p0;
  for (int32_t j = from + 1;; ++j) {
    if (j == count) j = 0;
    const Vec2 k = candidates[static_cast<size_t>(j)].p;
    const double dx = k.x - o.x, dy = k.y - o.y;
    const double w = std::sqrt(dx * dx + dy * dy);
    const Vec2 m{(o.x + k.x) / 2.0 - p0.x, (o.y + k.y) / 2.0 - p0.y};
    totalLength += w;
    weighted += w * (m.x * normal.x + m.y * normal.y);
    if (j == to) break;
    o = k;
  }
  return totalLength < kTiny ? 0.0 : weighted / totalLength;
}

// The segment between two breakpoints; false when they are too close to make one.
bool shapeSegment(const std::vector<Candidate>& candidates, int32_t from, int32_t to,
                  Bezier& segment) {
  const Vec2 p0 = candidates[static_cast<size_t>(from)].p;
  const Vec2 p3 = candidates[static_cast<size_t>(to)].p;
  const Vec2 chordVector{p3.x - p0.x, p3.y - p0.y};
  const double chord = std::sqrt(chordVector.x * chordVector.x + chordVector.y * chordVector.y);
  if (chord < kTiny) return false;
  const double bulge = 2.0 * meanOffset(candidates, from, to, chord) / chord;
  const double theta = bulge > 0 ? angleFor(std::fabs(bulge)) : -angleFor(std::fabs(bulge));
  const Vec2 out = rotate(chordVector, theta);
  const Vec2 in = rotate(chordVector, -theta);
  segment.p[0] = p0;
  segment.p[1] = {p0.x + kArm * out.x, p0.y + kArm * out.y};
  segment.p[2] = {p3.x - kArm * in.x, p3.y - kArm * in.y};
  segment.p[3] = p3;
  for (Vec2& p : segment.p) {
    p.x += 1.0;
    p.y += 1.0;
  }
  return true;
}

}  // namespace

double angleFor(double x) {
  if (x < 0.01) return x;
  const bool coarse = x >= 0.1;
  const double step = coarse ? 0.1 : 0.01;
  const double upper = coarse ? 1.0 : 0.3;
  double best = x, bestError = 1000.0;
  for (double t = x; t < upper; t += step) {
    const double error = std::fabs(1.0 / std::tan(t) - 1.0 / t + x);
    if (error < bestError) {
      bestError = error;
      best = t;
    }
  }
  return best;
}

void shapePieceSegments(const std::vector<Candidate>& candidates, bool closed,
                        std::vector<int32_t>& kept, std::vector<Bezier>& segments) {
  kept.clear();
  for (int32_t i = 0; i < static_cast<int32_t>(candidates.size()); ++i) {
    const Candidate& c = candidates[static_cast<size_t>(i)];
    if (!c.breakpoint) continue;
    if (!kept.empty() && closeTogether(candidates[static_cast<size_t>(kept.back())].p, c.p))
      continue;
    kept.push_back(i);
  }
  Bezier segment;
  for (size_t i = 1; i < kept.size(); ++i) {
    if (shapeSegment(candidates, kept[i - 1], kept[i], segment)) segments.push_back(segment);
  }
  if (closed && !kept.empty() &&
      !closeTogether(candidates[static_cast<size_t>(kept.back())].p,
                     candidates[static_cast<size_t>(kept.front())].p) &&
      shapeSegment(candidates, kept.back(), kept.front(), segment))
    segments.push_back(segment);
}

}  // namespace morvik
