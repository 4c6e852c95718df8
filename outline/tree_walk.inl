// Iterative depth-first walk of an outline tree (included by pwctree.h).
#pragma once

#include <type_traits>
#include <utility>
#include <vector>

template <typename Tree, typename Visit>
void walkTree(Tree* root, Visit&& visit) {
  static_assert(std::is_same_v<std::remove_const_t<Tree>, PwCtree>);
  using Cell = std::conditional_t<std::is_const_v<Tree>, const PwCtreeCell, PwCtreeCell>;
  // A visitor returning bool decides whether the record's children are walked.
  const auto enter = [&visit](Tree* record, int depth) {
    if constexpr (std::is_same_v<decltype(visit(record, depth)), bool>) {
      return visit(record, depth);
    } else {
      visit(record, depth);
      return true;
    }
  };
  if (!root || !enter(root, 0)) return;
  // Each entry is the next sibling cell still to visit at one depth.
  std::vector<std::pair<Cell*, int>> pending;
  if (root->children) pending.emplace_back(root->children, 1);
  while (!pending.empty()) {
    auto [cell, depth] = pending.back();
    pending.pop_back();
    if (cell->next) pending.emplace_back(cell->next, depth);
    Tree* record = cell->record;
    if (record && enter(record, depth) && record->children)
      pending.emplace_back(record->children, depth + 1);
  }
}
