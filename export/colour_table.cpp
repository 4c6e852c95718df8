// Colour table: lookup by colour sum with a scan as fallback, weights, sorting.
#include "export/colour_table.h"

#include <algorithm>

#include "export/export_source.h"
#include "export/record_walk.h"

ColourTable::ColourTable() { index_.fill(-1); }

int ColourTable::Find(PwColour colour) const {
  // The index keeps one entry per colour sum, and different colours can share a sum ((10, 0, 0)
  // and (0, 10, 0) both give 10), so a mismatch there falls back to scanning every entry; an
  // unused slot proves the colour absent.
  int slot = index_[Slot(colour)];
  if (slot < 0) return -1;
  if (SameColour(entries_[slot].colour, colour)) return slot;
  for (int i = 0; i < count_; ++i) {
    if (SameColour(entries_[i].colour, colour)) return i;
  }
  return -1;
}

bool ColourTable::AddColour(PwColour colour, uint64_t weight) {
  int found = Find(colour);
  if (found >= 0) {
    entries_[found].weight += weight;
    return true;
  }
  if (count_ >= Capacity) return false;
  entries_[count_] = Entry{colour, weight};
  // A new colour takes over its sum's slot from any earlier colour with the same sum.
  index_[Slot(colour)] = static_cast<int16_t>(count_);
  ++count_;
  return true;
}

void ColourTable::SortByWeight() {
  std::stable_sort(entries_.begin(), entries_.begin() + count_,
                   [](const Entry& a, const Entry& b) { return a.weight > b.weight; });
  // Sorting moves entries, so the index is rebuilt; for a shared sum the last entry in the new
  // order holds the slot.
  for (int i = 0; i < count_; ++i) index_[Slot(entries_[i].colour)] = static_cast<int16_t>(i);
}

bool CollectColours(const PwCtree* root, ColourTable& table) {
  if (!root) return false;
  WalkRecords(root, [&](const PwCtree& record) {
    if (record.chainLength <= 0 || IsContainer(record)) return true;
    return table.AddColour(record.colour, static_cast<uint64_t>(record.chainLength));
  });
  table.SortByWeight();
  return true;
}
