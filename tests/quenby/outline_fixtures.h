// Hand-built outline trees as the outline extraction hands them over: top-level regions whose
// outer boundaries are rectangles on the pixel-corner lattice, each with its holes as children.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "outline/pwctree.h"

// Pixels [x0, x1) x [y0, y1), rows counted from the bottom.
struct Rect {
  int32_t x0, y0, x1, y1;
};

// The closed chain around `rect`, starting at its bottom-left corner: +x, +y, -x, -y.
std::vector<uint8_t> RectChain(const Rect& rect);

class Outlines {
 public:
  Outlines(int32_t width, int32_t height);
  ~Outlines();
  Outlines(const Outlines&) = delete;
  Outlines& operator=(const Outlines&) = delete;

  // A top-level region named `name` (kept in `label`) bounded by `rect`.
  PwCtree* region(char name, const Rect& rect);
  // A top-level region with the given chain codes and start corner.
  PwCtree* region(char name, const std::vector<uint8_t>& chain, int32_t start);
  // A hole of `owner` bounded by `rect`, named '#'.
  PwCtree* hole(PwCtree* owner, const Rect& rect);
  PwCtree* hole(PwCtree* owner, const std::vector<uint8_t>& chain, int32_t start);

  int32_t corner(int32_t x, int32_t y) const { return y * (width_ + 1) + x; }
  // Runs the trace builder for the image size given at construction, or for another size.
  bool trace() { return trace(width_, height_); }
  bool trace(int32_t width, int32_t height);

  PwCtree* root() { return root_; }
  PwCtree* release();  // hands the tree over; the caller frees it

 private:
  PwCtree* root_;
  int32_t width_, height_;
};

// Child records of `record` in list order, cells without a record skipped.
std::vector<PwCtree*> Children(const PwCtree* record);

// The nesting as text: a record's name, then its children in parentheses, e.g. "P(#(L R))".
// The root's own children are sorted so that the text does not depend on their order.
std::string Nesting(const PwCtree* root);

// Every record reachable exactly once, the root's lastChild on its last cell; returns a
// description of the first violation, or an empty string.
std::string OwnershipFault(const PwCtree* root);
