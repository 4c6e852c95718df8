// Iterative depth-first walk of an outline tree (included by pwctree.h).
#pragma once

#include <utility>
#include <vector>

template <typename Visit>
void walkTree(PwCtree* root, Visit&& visit) {
  if (!root) return;
  visit(root, 0);
  // Each entry is the next sibling cell still to visit at one depth.
  std::vector<std::pair<PwCtreeCell*, int>> pending;
  if (root->children) pending.emplace_back(root->children, 1);
  while (!pending.empty()) {
    auto [cell, depth] = pending.back();
    pending.pop_back();
    if (cell->next) pending.emplace_back(cell->next, depth);
    PwCtree* record = cell->record;
    if (!record) continue;
    visit(record, depth);
    if (record->children) pending.emplace_back(record->children, depth + 1);
  }
}
