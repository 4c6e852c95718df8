// The table of up to 256 distinct colours of a tree, each with a weight (the total outline
// length of its regions), used to give every colour its own file.
#pragma once

#include <array>
#include <cstdint>

#include "outline/pwctree.h"

class ColourTable {
 public:
  static constexpr int Capacity = 256;

  ColourTable();

  // Adds weight to the colour's entry, making a new entry for a new colour; false (and no
  // change) when the colour is new and the table is full.
  bool AddColour(PwColour colour, uint64_t weight);
  // Orders the entries by weight, largest first; equal weights keep the order of first sight.
  void SortByWeight();

  int Count() const { return count_; }
  PwColour Colour(int i) const { return entries_[i].colour; }
  uint64_t Weight(int i) const { return entries_[i].weight; }

 private:
  struct Entry {
    PwColour colour;
    uint64_t weight;
  };
  static int Slot(PwColour c) { return c.red + c.green + c.blue; }
  int Find(PwColour colour) const;  // entry number or -1

  std::array<Entry, Capacity> entries_{};
  int count_ = 0;
  // Entry number by red + green + blue, a shortcut tried before scanning; -1 when unused.
  std::array<int16_t, 3 * 255 + 1> index_;
};

// Collects the colours of the drawable regions of a tree (containers and records without a
// chain are passed over; a colour that finds no room ends the walk below its record), sorted
// by weight. False when there is no tree.
bool CollectColours(const PwCtree* root, ColourTable& table);
