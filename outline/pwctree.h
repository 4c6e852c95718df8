// The outline tree: one record type for the root, region outlines, holes and groups, and the
// small set of operations every module uses to build, walk, flip and free it.
// All records, cells, chains and point arrays go through the global operator new/delete, so a
// tree built in one module may be freed in another.
#pragma once

#include <cstdint>

struct PwCtreeCell;

// One curve point in lattice units.
struct PwPoint {
  double x;
  double y;
};

// Region colour: blue, green, red (RGBQUAD order), then the trace builder's edge class.
struct PwColour {
  uint8_t blue;
  uint8_t green;
  uint8_t red;
  uint8_t edgeClass;
};

struct PwCtree {
  int32_t isGroup;          // 0 drawable region outline; non-zero a container (root or group)
  PwCtreeCell* children;    // first child cell or null
  PwCtreeCell* lastChild;   // last child cell or null
  int32_t chainValid;       // 0 when copying a given chain failed
  int32_t spare[4];         // -1 when built from a chain code; otherwise untouched
  int32_t chainLength;      // number of unit steps in `chain`
  uint8_t* chain;           // owned; codes 0 (+x), 1 (+y), 2 (-x), 3 (-y); closed
  int32_t chainStart;       // lattice index y * (width + 1) + x of the first corner
  uint32_t label;           // carried unchanged
  PwColour colour;
  int32_t pointCount;       // 3n + 1 points for n cubic segments; negative values are markers
  PwPoint* points;          // owned
};

struct PwCtreeCell {
  PwCtree* record;  // owned; may be null (walkers skip such cells)
  PwCtreeCell* next;  // owned
};

// pointCount markers left by the trace builder.
constexpr int32_t MovedMark = -1212;   // hung under another record
constexpr int32_t DiscardMark = -12;   // top-level record to be removed and freed

// Default form: a container with no chain, no children and no points; `spare` is untouched.
void initRecord(PwCtree* record);
// From a chain code: the default form plus a copy of the chain (chainValid 0 when the copy
// cannot be allocated) and the four spare words set to -1. Always succeeds.
bool initRecord(PwCtree* record, const uint8_t* chain, int32_t length, int32_t start,
                uint32_t label);
// A new default-initialised record, or null.
PwCtree* newRecord();
// Releases the child cells (with their records), then the chain, then the points.
void destroyRecord(PwCtree* record);
// destroyRecord followed by releasing the record itself; null is ignored.
void deleteRecord(PwCtree* record);
// Appends a cell with a fresh default record. Null when the cell cannot be allocated; when only
// the record allocation fails the cell stays linked with a null record and null is returned.
PwCtreeCell* appendChild(PwCtree* record);
// Replaces `points` by room for n points (contents undefined); pointCount is left alone.
bool allocPoints(PwCtree* record, int32_t n);
// Releases a whole tree without recursion; null is ignored.
void freeTree(PwCtree* root);
// y := latticeHeight - y for every point of every record, when latticeWidth > 1.
void flipVertical(PwCtree* root, int32_t latticeWidth, int32_t latticeHeight);

// Depth-first walk, a record before its children, children in list order, cells without a
// record skipped; no recursion. `visit(record, depth)` is called for every record, the root
// included at depth 0; when it returns bool, false skips that record's children (its siblings
// are still walked). Works on a const tree too.
template <typename Tree, typename Visit>
void walkTree(Tree* root, Visit&& visit);

#include "outline/tree_walk.inl"
