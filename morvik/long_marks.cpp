// Long elements: long straight runs and long staircases are kept straight by the breakpoint pass.
#include <algorithm>
#include <cstdlib>

#include "morvik/breakpoints.h"

namespace morvik {

namespace {

int64_t chebyshev(Corner from, Corner to) {
  return std::max(std::llabs(to.x - from.x), std::llabs(to.y - from.y));
}

void markSpan(std::vector<Element>& elements, size_t from, size_t to) {
  for (size_t i = from; i <= to; ++i) elements[i].isLong = true;
}

}  // namespace

void markLongElements(const std::vector<Run>& runs, const Piece& piece, int32_t longRunLimit,
                      std::vector<Element>& elements, std::vector<Candidate>& candidates) {
  int32_t openStaircases = 0;
  size_t openedAt = 0;
  for (size_t i = 0; i < elements.size(); ++i) {
    Element& element = elements[i];
    const Run& run = runs[static_cast<size_t>(element.run)];
    if (!run.inStaircase && run.length >= longRunLimit) {
      element.isLong = true;
      for (int32_t c = 0; c < element.candidateCount; ++c)
        candidates[static_cast<size_t>(element.firstCandidate + c)].breakpoint = true;
      continue;
    }
    // A run where one staircase ends and the next begins closes the first before opening the
    // second, so that both staircases are measured.
    if (element.staircaseEnd && openStaircases > 0) {
      if (chebyshev(elements[openedAt].entry, element.exit) >= longRunLimit)
        markSpan(elements, openedAt, i);
      --openStaircases;
    }
    if (element.staircaseStart) {
      openedAt = i;
      ++openStaircases;
    }
  }
  if (!piece.closed || openStaircases != 1) return;
  // In a closed piece the staircase still open at the end finishes at the first staircase end.
  for (size_t i = 0; i < elements.size(); ++i) {
    if (!elements[i].staircaseEnd) continue;
    if (chebyshev(elements[openedAt].entry, elements[i].exit) >= longRunLimit) {
      markSpan(elements, openedAt, elements.size() - 1);
      markSpan(elements, 0, i);
    }
    return;
  }
}

}  // namespace morvik
