// Builders and inspectors for hand-made outline trees.
#include "outline_fixtures.h"

#include <algorithm>
#include <set>

#include "quenby/quenby.h"

// Codes 0 to 3 step +x, +y, -x, -y, so the chain has 2*(w+h) steps and ends where it began; e.g.
// Rect{1,2,4,3} gives w=3, h=1 and the codes 0 0 0 1 2 2 2 3.
std::vector<uint8_t> RectChain(const Rect& rect) {
  std::vector<uint8_t> chain;
  const int32_t w = rect.x1 - rect.x0, h = rect.y1 - rect.y0;
  chain.insert(chain.end(), size_t(w), 0);
  chain.insert(chain.end(), size_t(h), 1);
  chain.insert(chain.end(), size_t(w), 2);
  chain.insert(chain.end(), size_t(h), 3);
  return chain;
}

Outlines::Outlines(int32_t width, int32_t height)
    : root_(newRecord()), width_(width), height_(height) {}

// release() sets root_ to null, so after a hand-over the destructor no longer reaches the tree the
// caller now owns.
Outlines::~Outlines() { freeTree(root_); }

PwCtree* Outlines::release() {
  PwCtree* root = root_;
  root_ = nullptr;
  return root;
}

// Adds a new cell at the end of the parent's child list and sets up its record from the chain, its
// length, the start corner and the name, which is stored as the record's label.
static PwCtree* AppendChain(PwCtree* parent, char name, const std::vector<uint8_t>& chain,
                            int32_t start) {
  PwCtree* record = appendChild(parent)->record;
  initRecord(record, chain.data(), static_cast<int32_t>(chain.size()), start,
             static_cast<uint32_t>(name));
  return record;
}

PwCtree* Outlines::region(char name, const Rect& rect) {
  // The chain starts at the rectangle's bottom-left lattice corner; with width 4, x0=1 and y0=2
  // the corner index is 2*5+1=11.
  return region(name, RectChain(rect), corner(rect.x0, rect.y0));
}

PwCtree* Outlines::region(char name, const std::vector<uint8_t>& chain, int32_t start) {
  return AppendChain(root_, name, chain, start);
}

PwCtree* Outlines::hole(PwCtree* owner, const Rect& rect) {
  return hole(owner, RectChain(rect), corner(rect.x0, rect.y0));
}

PwCtree* Outlines::hole(PwCtree* owner, const std::vector<uint8_t>& chain, int32_t start) {
  // Holes are added as children of their owner, not of the root, so they appear one level below
  // the region in Nesting().
  return AppendChain(owner, '#', chain, start);
}

bool Outlines::trace(int32_t width, int32_t height) { return crtr(root_, width, height); }

// Cells with a null record are skipped, so the result can be shorter than the cell list.
std::vector<PwCtree*> Children(const PwCtree* record) {
  std::vector<PwCtree*> children;
  for (PwCtreeCell* cell = record->children; cell; cell = cell->next)
    if (cell->record) children.push_back(cell->record);
  return children;
}

static std::string Describe(const PwCtree* record) {
  // A zero label is shown as '?', which keeps the text readable for records that were never named.
  std::string text(1, static_cast<char>(record->label ? record->label : '?'));
  const std::vector<PwCtree*> children = Children(record);
  if (children.empty()) return text;
  text += '(';
  // Children keep their list order here; only the top level is sorted by Nesting(), so a wrong
  // order of holes still shows up in the text.
  for (size_t i = 0; i < children.size(); ++i) text += (i ? " " : "") + Describe(children[i]);
  return text + ')';
}

std::string Nesting(const PwCtree* root) {
  std::vector<std::string> top;
  for (const PwCtree* child : Children(root)) top.push_back(Describe(child));
  // Sorting the finished strings lets two trees with the same regions in a different top-level
  // order compare equal; a root without children gives "".
  std::sort(top.begin(), top.end());
  std::string text;
  for (const std::string& item : top) text += (text.empty() ? "" : " ") + item;
  return text;
}

std::string OwnershipFault(const PwCtree* root) {
  // Records and cells share one set of addresses, so reaching any node a second time by either
  // path is caught.
  std::set<const void*> seen;
  std::vector<const PwCtree*> pending{root};
  while (!pending.empty()) {
    const PwCtree* record = pending.back();
    pending.pop_back();
    if (!seen.insert(record).second)
      return "record '" + std::string(1, char(record->label)) + "' reachable twice";
    const PwCtreeCell* last = nullptr;
    for (const PwCtreeCell* cell = record->children; cell; cell = cell->next) {
      if (!seen.insert(cell).second) return "a cell reachable twice";
      if (cell->record) pending.push_back(cell->record);
      last = cell;
    }
    // This is checked for every record reached, not only the root; a record without cells must
    // have a null lastChild.
    if (record->lastChild != last) return "lastChild is not the last cell";
  }
  return "";
}
