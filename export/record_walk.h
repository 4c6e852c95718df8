// The walk every writer makes over the outline tree: depth first, a record before its
// children, children in list order, cells without a record passed over. Iterative, because
// nesting depth is unbounded.
#pragma once

#include <vector>

#include "outline/pwctree.h"

// Calls visit(record) for every record below the root and for the root itself; when visit
// returns false the record's children are not visited (its siblings still are).
template <typename Visit>
void WalkRecords(const PwCtree* root, Visit&& visit) {
  if (!root || !visit(*root)) return;
  std::vector<const PwCtreeCell*> pending;  // next sibling still to visit at each level
  if (root->children) pending.push_back(root->children);
  while (!pending.empty()) {
    const PwCtreeCell* cell = pending.back();
    pending.pop_back();
    if (cell->next) pending.push_back(cell->next);
    const PwCtree* record = cell->record;
    if (record && visit(*record) && record->children) pending.push_back(record->children);
  }
}

// Calls visit(child) for each direct child record, in list order.
template <typename Visit>
void ForEachChild(const PwCtree& record, Visit&& visit) {
  for (const PwCtreeCell* cell = record.children; cell; cell = cell->next) {
    if (cell->record) visit(*cell->record);
  }
}
