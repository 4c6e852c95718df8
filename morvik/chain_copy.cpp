// Private chain copies for the working tree: the records' own chains (pixel corners) or the
// chains through the centres of the boundary pixels derived from them.
#include <cstdlib>
#include <limits>

#include "morvik/work_tree.h"

namespace morvik {

namespace {

// The record's chain when it can be walked safely and outlines something: present, codes 0 to
// 3, starting and staying on the lattice, and closed (back at its start). Null otherwise; an
// open chain would be fitted as if it closed and give a curve far from the region.
const uint8_t* usableChain(const PwCtree& record, const Lattice& lattice, Corner& start) {
  if (record.chainLength < 1 || !record.chain) return nullptr;
  if (record.chainStart < 0 || record.chainStart >= lattice.corners()) return nullptr;
  start = {record.chainStart % lattice.columns(), record.chainStart / lattice.columns()};
  Corner corner = start;
  for (int32_t i = 0; i < record.chainLength; ++i) {
    const uint8_t code = record.chain[i];
    if (code > 3) return nullptr;
    corner.x += kStepX[code];
    corner.y += kStepY[code];
    if (!lattice.contains(corner)) return nullptr;
  }
  if (corner.x != start.x || corner.y != start.y) return nullptr;
  return record.chain;
}

void appendChain(WorkTree& work, WorkNode& node, const uint8_t* codes, int32_t length,
                 Corner start) {
  node.chainOffset = work.chains.size();
  work.chains.insert(work.chains.end(), codes, codes + length);
  node.length = length;
  node.start = start;
  node.hasChain = true;
}

// The pixel position named by the step with `code` from corner c, in a grid one larger than the
// lattice: the pixel on the left of the step, shifted by (+1, +1).
Corner centrePosition(Corner c, uint8_t code) {
  static constexpr int kDx[4] = {1, 0, 0, 1};
  static constexpr int kDy[4] = {1, 1, 0, 0};
  return {c.x + kDx[code], c.y + kDy[code]};
}

void appendMoves(std::vector<uint8_t>& out, int64_t difference, uint8_t up, uint8_t down) {
  for (int64_t i = 0; i < std::llabs(difference); ++i) out.push_back(difference > 0 ? up : down);
}

// Derives the centre chain into `out`; false when a position falls outside the lattice.
bool deriveCentreChain(const uint8_t* chain, int32_t length, Corner start,
                       const Lattice& lattice, std::vector<uint8_t>& out, Corner& first) {
  out.clear();
  Corner corner = start;
  Corner previous{};
  uint8_t previousCode = 0;
  for (int32_t i = 0; i <= length; ++i) {
    const uint8_t code = chain[i % length];
    const Corner position = centrePosition(corner, code);
    if (!lattice.contains(position)) return false;
    if (i == 0) {
      first = position;
    } else if (previousCode == 0 || previousCode == 2) {
      appendMoves(out, position.x - previous.x, 0, 2);
      appendMoves(out, position.y - previous.y, 1, 3);
    } else {
      appendMoves(out, position.y - previous.y, 1, 3);
      appendMoves(out, position.x - previous.x, 0, 2);
    }
    previous = position;
    previousCode = code;
    if (i < length) {
      corner.x += kStepX[code];
      corner.y += kStepY[code];
    }
  }
  return out.size() <= static_cast<size_t>(std::numeric_limits<int32_t>::max());
}

}  // namespace

void copyChains(const Lattice& lattice, WorkTree& work) {
  for (WorkNode& node : work.nodes) {
    Corner start{};
    const uint8_t* chain = usableChain(*node.record, lattice, start);
    if (chain) appendChain(work, node, chain, node.record->chainLength, start);
  }
}

void deriveCentreChains(const Lattice& lattice, WorkTree& work) {
  std::vector<uint8_t> derived;
  for (WorkNode& node : work.nodes) {
    Corner start{}, first{};
    const uint8_t* chain = usableChain(*node.record, lattice, start);
    if (!chain || !deriveCentreChain(chain, node.record->chainLength, start, lattice, derived, first))
      continue;
    appendChain(work, node, derived.data(), static_cast<int32_t>(derived.size()), first);
  }
}

}  // namespace morvik
