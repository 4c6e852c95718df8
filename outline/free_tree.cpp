// Releasing a whole outline tree and flipping its points, both without recursion, because
// nesting depth is unbounded.
#include "outline/pwctree.h"

namespace {

// Releases a record whose child list has already been detached.
void releaseDetached(PwCtree* record) {
  destroyRecord(record);
  delete record;
}

// Detaches `record`'s child list and returns it with `rest` appended behind its last cell.
PwCtreeCell* takeChildrenBefore(PwCtree* record, PwCtreeCell* rest) {
  PwCtreeCell* children = record->children;
  record->children = nullptr;
  record->lastChild = nullptr;
  if (!children) return rest;
  PwCtreeCell* last = children;
  while (last->next) last = last->next;
  last->next = rest;
  return children;
}

}  // namespace

// One list of cells still to release stands in for the call stack: a record's children are
// put in front of the cells still pending, so records go before their children, children in
// list order. Nothing is allocated, so releasing can never fail half-way.
void freeTree(PwCtree* root) {
  if (!root) return;
  PwCtreeCell* pending = takeChildrenBefore(root, nullptr);
  releaseDetached(root);
  while (pending) {
    PwCtreeCell* cell = pending;
    pending = cell->next;
    if (cell->record) {
      pending = takeChildrenBefore(cell->record, pending);
      releaseDetached(cell->record);
    }
    delete cell;
  }
}

void flipVertical(PwCtree* root, int32_t latticeWidth, int32_t latticeHeight) {
  if (!root || latticeWidth <= 1) return;
  walkTree(root, [latticeHeight](PwCtree* record, int) {
    if (!record->points) return;
    for (int32_t i = 0; i < record->pointCount; ++i)
      record->points[i].y = -1.0 * record->points[i].y + latticeHeight;
  });
}
