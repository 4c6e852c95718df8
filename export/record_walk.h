// The walk every writer makes over the outline tree: depth first, a record before its
// children, children in list order, cells without a record passed over. Iterative, because
// nesting depth is unbounded.
#pragma once

#include "outline/pwctree.h"

// Calls visit(record) for every record below the root and for the root itself; when visit
// returns false the record's children are not visited (its siblings still are).
template <typename Visit>
void WalkRecords(const PwCtree* root, Visit&& visit) {
  walkTree(root, [&visit](const PwCtree* record, int) -> bool { return visit(*record); });
}

// Calls visit(child) for each direct child record, in list order.
template <typename Visit>
void ForEachChild(const PwCtree& record, Visit&& visit) {
  for (const PwCtreeCell* cell = record.children; cell; cell = cell->next) {
    if (cell->record) visit(*cell->record);
  }
}
