// Releasing a whole outline tree and flipping its points, both without recursion, because
// nesting depth is unbounded.
#include "outline/pwctree.h"

namespace {

// One level of the release walk: a record still to release, the sibling cells still to
// visit at that level, and the frame to return to.
struct Frame {
  PwCtree* record;
  PwCtreeCell* pending;
  Frame* parent;
};

// Releases a record whose child list has already been detached.
void releaseDetached(PwCtree* record) {
  destroyRecord(record);
  delete record;
}

}  // namespace

void freeTree(PwCtree* root) {
  if (!root) return;
  Frame* frame = new Frame{root, nullptr, nullptr};
  while (frame) {
    if (frame->record && frame->pending) {
      if (frame->record->children) {
        // Children come before the siblings: the siblings wait in a frame of their own,
        // which this frame returns to once the record's subtree is gone.
        frame->parent = new Frame{nullptr, frame->pending, frame->parent};
        frame->pending = nullptr;
        continue;
      }
      releaseDetached(frame->record);
      frame->record = nullptr;
    } else if (frame->record) {
      PwCtree* record = frame->record;
      frame->pending = record->children;
      record->children = nullptr;
      record->lastChild = nullptr;
      releaseDetached(record);
      frame->record = nullptr;
    } else if (frame->pending) {
      PwCtreeCell* cell = frame->pending;
      frame->pending = cell->next;
      frame->record = cell->record;
      delete cell;
    } else {
      Frame* parent = frame->parent;
      delete frame;
      frame = parent;
    }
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
