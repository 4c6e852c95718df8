// Corner runs and pieces of an outline. A piece between two corner runs is fitted in a canonical
// direction (from its lexicographically smaller end), so the two outlines on either side of a
// shared boundary lay out the same elements in the same order.
#include "morvik/pieces.h"

#include "morvik/runs.h"

namespace morvik {

namespace {

// The first valid candidate searching forward from the piece's first run, or the last valid one
// searching back from its last run. Returns the offset of the run where it was found, or -1.
int32_t firstCandidate(std::vector<Run>& runs, const Piece& piece, Vec2& point) {
  for (int32_t k = 0; k < piece.runCount; ++k) {
    const Run& run = runAt(runs, piece.firstRun + k);
    if (run.aValid || run.bValid) {
      point = run.aValid ? run.a : run.b;
      return k;
    }
  }
  return -1;
}

int32_t lastCandidate(std::vector<Run>& runs, const Piece& piece, Vec2& point) {
  for (int32_t k = piece.runCount - 1; k >= 0; --k) {
    const Run& run = runAt(runs, piece.firstRun + k);
    if (run.aValid || run.bValid) {
      point = run.bValid ? run.b : run.a;
      return k;
    }
  }
  return -1;
}

// Whether an open piece is fitted along the chain: its first candidate, truncated to integers,
// comes before its last one in x, then y. Equal points fit reversed.
bool fitsForward(std::vector<Run>& runs, const Piece& piece) {
  if (piece.runCount == 1) return true;
  Vec2 first{}, last{};
  const int32_t firstAt = firstCandidate(runs, piece, first);
  const int32_t lastAt = lastCandidate(runs, piece, last);
  if (firstAt < 0 || firstAt >= lastAt) return true;
  const auto firstX = static_cast<int64_t>(first.x), firstY = static_cast<int64_t>(first.y);
  const auto lastX = static_cast<int64_t>(last.x), lastY = static_cast<int64_t>(last.y);
  return firstX < lastX || (firstX == lastX && firstY < lastY);
}

void addPiece(std::vector<Run>& runs, int32_t firstRun, int32_t runCount,
              std::vector<OutlinePart>& parts) {
  OutlinePart part;
  part.piece.firstRun = firstRun;
  part.piece.runCount = runCount;
  part.piece.reversed = !fitsForward(runs, part.piece);
  parts.push_back(part);
}

}  // namespace

void splitOutline(std::vector<Run>& runs, std::vector<OutlinePart>& parts) {
  parts.clear();
  const auto n = static_cast<int32_t>(runs.size());
  int32_t firstCorner = 0;
  while (firstCorner < n && !runs[static_cast<size_t>(firstCorner)].corner) ++firstCorner;
  if (firstCorner == n) {
    OutlinePart whole;
    whole.piece = Piece{0, n, true, false};
    parts.push_back(whole);
    return;
  }
  // Runs before the first corner run join the piece after the last one when that piece reaches
  // the end of the chain.
  const bool wraps = !runs[0].corner && !runs[static_cast<size_t>(n - 1)].corner;
  int32_t i = wraps ? firstCorner : 0;
  while (i < n) {
    if (runs[static_cast<size_t>(i)].corner) {
      OutlinePart part;
      part.cornerRun = true;
      part.run = i;
      parts.push_back(part);
      ++i;
      continue;
    }
    int32_t end = i;
    while (end < n && !runs[static_cast<size_t>(end)].corner) ++end;
    const int32_t count = end - i + (end == n && wraps ? firstCorner : 0);
    addPiece(runs, i, count, parts);
    i = end;
  }
}

void layOutPiece(std::vector<Run>& runs, const Piece& piece, std::vector<Element>& elements,
                 std::vector<Candidate>& candidates) {
  elements.clear();
  candidates.clear();
  for (int32_t k = 0; k < piece.runCount; ++k) {
    const int32_t offset = piece.reversed ? piece.runCount - 1 - k : k;
    const int64_t n = static_cast<int64_t>(runs.size());
    const auto runIndex = static_cast<int32_t>((piece.firstRun + offset) % n);
    const Run& run = runs[static_cast<size_t>(runIndex)];
    Element element;
    element.run = runIndex;
    element.entry = piece.reversed ? run.endCorner : run.startCorner;
    element.exit = piece.reversed ? run.startCorner : run.endCorner;
    element.staircaseStart = piece.reversed ? run.staircaseEnd : run.staircaseStart;
    element.staircaseEnd = piece.reversed ? run.staircaseStart : run.staircaseEnd;
    element.firstCandidate = static_cast<int32_t>(candidates.size());
    const bool firstValid = piece.reversed ? run.bValid : run.aValid;
    const bool secondValid = piece.reversed ? run.aValid : run.bValid;
    const auto elementIndex = static_cast<int32_t>(elements.size());
    if (firstValid) candidates.push_back({elementIndex, 0, piece.reversed ? run.b : run.a, false});
    if (secondValid)
      candidates.push_back({elementIndex, 1, piece.reversed ? run.a : run.b, false});
    element.candidateCount = static_cast<int32_t>(candidates.size()) - element.firstCandidate;
    elements.push_back(element);
  }
}

}  // namespace morvik
