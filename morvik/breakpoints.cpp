// Greedy breakpoint search over the candidates of one piece.
#include "morvik/breakpoints.h"

#include <cmath>

namespace morvik {

namespace {

// Distance of q from the line through from and to; from q to `from` when the two ends are
// closer than 0.1.
double distanceFromChord(Vec2 from, Vec2 to, Vec2 q) {
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double chord = std::sqrt(dx * dx + dy * dy);
  if (chord >= 0.1) return std::fabs(dx * (q.y - from.y) - dy * (q.x - from.x)) / chord;
  const double qx = q.x - from.x, qy = q.y - from.y;
  return std::sqrt(qx * qx + qy * qy);
}

// The next breakpoint, and whether the search ends with it (candidates used up, or a closed
// piece has come round past its start).
struct Step {
  int32_t next;
  bool ended;
};

class BreakpointSearch {
 public:
  BreakpointSearch(const std::vector<Run>& runs, const Piece& piece, double deviationLimit,
                   const std::vector<Element>& elements, std::vector<Candidate>& candidates)
      : runs_(runs), piece_(piece), limit_(deviationLimit), elements_(elements),
        candidates_(candidates) {}

  void run() {
    if (candidates_.empty()) return;
    candidates_[0].breakpoint = true;
    int32_t breakpoint = 0;
    for (;;) {
      const Step step = next(breakpoint);
      if (step.next == breakpoint) return;
      candidates_[static_cast<size_t>(step.next)].breakpoint = true;
      if (step.ended) return;
      breakpoint = step.next;
    }
  }

 private:
  const Candidate& candidate(int32_t i) const { return candidates_[static_cast<size_t>(i)]; }
  const Element& element(int32_t i) const { return elements_[static_cast<size_t>(i)]; }
  int32_t elementCount() const { return static_cast<int32_t>(elements_.size()); }
  int32_t candidateCount() const { return static_cast<int32_t>(candidates_.size()); }

  int32_t slotIndex(int32_t e, uint8_t slot) const {
    const Element& el = element(e);
    for (int32_t c = el.firstCandidate; c < el.firstCandidate + el.candidateCount; ++c) {
      if (candidate(c).slot == slot) return c;
    }
    return -1;
  }

  Step next(int32_t breakpoint) {
    const int32_t e = candidate(breakpoint).element;
    const Element& el = element(e);
    const bool inStaircase = runs_[static_cast<size_t>(el.run)].inStaircase;
    if (el.isLong && inStaircase && el.staircaseStart) {
      const int32_t target = acrossLongStaircase(e);
      if (target >= 0) return {target, piece_.closed && target < breakpoint};
    }
    const int32_t second = slotIndex(e, 1);
    if (el.isLong && !inStaircase && candidate(breakpoint).slot == 0 && second >= 0)
      return {second, false};
    return scan(breakpoint, second);
  }

  // From the first element of a long staircase straight to its last one: a long staircase is
  // one segment. -1 when the rule does not apply.
  int32_t acrossLongStaircase(int32_t e) const {
    const int32_t count = elementCount();
    int32_t following = e + 1;
    if (following >= count) {
      if (!piece_.closed) return -1;
      following = 0;
    }
    if (!element(following).isLong) return -1;
    int32_t last = -1;
    if (piece_.closed) {
      for (int32_t j = 2; j < count && last < 0; ++j) {
        if (element((e + j) % count).staircaseEnd) last = (e + j) % count;
      }
    } else {
      for (int32_t j = e + 2; j < count && last < 0; ++j) {
        if (element(j).staircaseEnd) last = j;
      }
      if (last < 0) last = count - 1;
    }
    if (last < 0) return -1;
    const int32_t second = slotIndex(last, 1);
    return second >= 0 ? second : slotIndex(last, 0);
  }

  bool beyondLimit(int32_t from, int32_t to, int32_t between) const {
    return distanceFromChord(candidate(from).p, candidate(to).p, candidate(between).p) >= limit_;
  }

  // Whether a candidate between the breakpoint and k strays from their chord. Once a closed
  // piece has wrapped, only the breakpoint's own second slot and k's own first slot count.
  bool deviates(int32_t breakpoint, int32_t k, bool wrapped, int32_t ownSecond) const {
    if (!wrapped) {
      for (int32_t j = breakpoint + 1; j < k; ++j) {
        if (beyondLimit(breakpoint, k, j)) return true;
      }
      return false;
    }
    if (candidate(breakpoint).slot == 0 && ownSecond >= 0 && beyondLimit(breakpoint, k, ownSecond))
      return true;
    return candidate(k).slot == 1 && k > 0 && candidate(k - 1).element == candidate(k).element &&
           beyondLimit(breakpoint, k, k - 1);
  }

  Step scan(int32_t breakpoint, int32_t ownSecond) {
    const int32_t e = candidate(breakpoint).element;
    const Element& el = element(e);
    const int32_t count = candidateCount();
    const int32_t after = el.firstCandidate + el.candidateCount;
    const int32_t visits = piece_.closed ? count - el.candidateCount : count - after;
    int32_t provisional =
        candidate(breakpoint).slot == 0 && ownSecond >= 0 ? ownSecond : breakpoint;
    for (int32_t v = 0; v < visits; ++v) {
      int32_t k = after + v;
      const bool wrapped = k >= count;
      if (wrapped) k -= count;
      if (deviates(breakpoint, k, wrapped, ownSecond))
        return {provisional, piece_.closed && provisional < breakpoint};
      if (candidate(k).breakpoint) return {k, wrapped};
      if (element(candidate(k).element).isLong) return {k, wrapped};
      provisional = k;
    }
    return {provisional, true};
  }

  const std::vector<Run>& runs_;
  const Piece& piece_;
  double limit_;
  const std::vector<Element>& elements_;
  std::vector<Candidate>& candidates_;
};

}  // namespace

void chooseBreakpoints(const std::vector<Run>& runs, const Piece& piece, double deviationLimit,
                       const std::vector<Element>& elements, std::vector<Candidate>& candidates) {
  BreakpointSearch(runs, piece, deviationLimit, elements, candidates).run();
}

}  // namespace morvik
