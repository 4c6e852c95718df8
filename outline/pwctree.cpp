// Construction and release of single outline records, child cells and point arrays.
#include "outline/pwctree.h"

#include <cstring>
#include <new>

// chainValid starts at 1, so a record without a chain counts as valid; only a failed copy in the
// chain-code overload clears it.
void initRecord(PwCtree* record) {
  record->isGroup = 1;
  record->children = nullptr;
  record->lastChild = nullptr;
  record->chainValid = 1;
  record->chainLength = 0;
  record->chain = nullptr;
  record->chainStart = 0;
  record->label = 0;
  record->colour = PwColour{0, 0, 0, 0};
  record->pointCount = 0;
  record->points = nullptr;
}

bool initRecord(PwCtree* record, const uint8_t* chain, int32_t length, int32_t start,
                uint32_t label) {
  initRecord(record);
  record->label = label;
  record->chainLength = length;
  record->chainStart = start;
  // A zero or negative length allocates nothing, leaving chain null and chainValid 1 while
  // chainLength keeps the given value.
  if (length > 0) {
    record->chain = new (std::nothrow) uint8_t[static_cast<size_t>(length)];
    if (record->chain && chain) std::memcpy(record->chain, chain, static_cast<size_t>(length));
    record->chainValid = record->chain ? 1 : 0;
  }
  for (int32_t& word : record->spare) word = -1;
  return true;
}

PwCtree* newRecord() {
  auto* record = new (std::nothrow) PwCtree;
  if (record) initRecord(record);
  return record;
}

// Releases a list of cells and their records, walking the list iteratively so that a long
// sibling list cannot exhaust the stack (depth still recurses through destroyRecord).
static void deleteCellList(PwCtreeCell* cell) {
  while (cell) {
    // The successor is read before the cell is deleted, and deleteRecord ignores a null record, so
    // cells without one are released too.
    PwCtreeCell* next = cell->next;
    deleteRecord(cell->record);
    delete cell;
    cell = next;
  }
}

void destroyRecord(PwCtree* record) {
  deleteCellList(record->children);
  record->children = nullptr;
  record->lastChild = nullptr;
  delete[] record->chain;
  record->chain = nullptr;
  delete[] record->points;
  record->points = nullptr;
}

void deleteRecord(PwCtree* record) {
  if (!record) return;
  destroyRecord(record);
  delete record;
}

PwCtreeCell* appendChild(PwCtree* record) {
  auto* cell = new (std::nothrow) PwCtreeCell{nullptr, nullptr};
  if (!cell) return nullptr;
  // Appending after lastChild costs the same however many children exist; an empty list gets the
  // cell as its head instead.
  if (record->lastChild)
    record->lastChild->next = cell;
  else
    record->children = cell;
  record->lastChild = cell;
  cell->record = newRecord();
  return cell->record ? cell : nullptr;
}

bool allocPoints(PwCtree* record, int32_t n) {
  // The old array goes first, so when n <= 0 or the allocation fails the record holds no points
  // rather than a stale array.
  delete[] record->points;
  record->points = nullptr;
  if (n <= 0) return false;
  record->points = new (std::nothrow) PwPoint[static_cast<size_t>(n)];
  return record->points != nullptr;
}
