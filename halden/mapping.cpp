// Colour mapping through a lattice of 17 levels per colour byte: each lattice colour's nearest
// palette entry, then per cell of the cube either the one entry all eight corners share or the
// distinct corner entries (highest palette position first) for a short per-pixel search, whose
// results are remembered by colour since photos repeat colours far apart as well as in runs;
// cells searched often get a table of the winner for each of their colours.
#include "halden/mapping.h"

#include <algorithm>
#include <array>
#include <functional>
#include <span>
#include <vector>

#include "halden/colour.h"
#include "halden/parallel.h"

namespace halden {
namespace {

constexpr int32_t Levels = 17;
constexpr int32_t CellsPerAxis = 16;

constexpr int32_t levelValue(int32_t level) { return level < 16 ? 16 * level : 255; }

// Cell of the cube: the palette values of its candidate entries, highest palette position
// first; one candidate means every corner agrees and the cell maps straight to it.
struct Cell {
  std::array<uint32_t, 8> colours{};
  uint32_t size = 0;
};

// Position of the first colour strictly nearer to `colour` than all before it.
size_t firstNearest(uint32_t colour, std::span<const uint32_t> colours) {
  size_t best = 0;
  int32_t bestDistance = paletteDistance(colour, colours[0]);
  for (size_t i = 1; i < colours.size(); ++i) {
    const int32_t distance = paletteDistance(colour, colours[i]);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

int32_t latticeIndex(int32_t red, int32_t green, int32_t blue) {
  return (red * Levels + green) * Levels + blue;
}

int32_t cellIndex(uint32_t colour) {
  return ((redOf(colour) >> 4) * CellsPerAxis + (greenOf(colour) >> 4)) * CellsPerAxis +
         (blueOf(colour) >> 4);
}

std::vector<uint8_t> latticeNearest(const uint32_t* palette, int32_t entries) {
  const std::span<const uint32_t> candidates(palette, static_cast<size_t>(entries));
  std::vector<uint8_t> nearest(Levels * Levels * Levels);
  for (int32_t r = 0; r < Levels; ++r) {
    for (int32_t g = 0; g < Levels; ++g) {
      for (int32_t b = 0; b < Levels; ++b) {
        const uint32_t colour = makeColour(levelValue(b), levelValue(g), levelValue(r));
        nearest[latticeIndex(r, g, b)] = static_cast<uint8_t>(firstNearest(colour, candidates));
      }
    }
  }
  return nearest;
}

Cell cellFromCorners(const std::vector<uint8_t>& nearest, const uint32_t* palette, int32_t r,
                     int32_t g, int32_t b) {
  std::array<uint8_t, 8> corners{};
  for (int32_t corner = 0; corner < 8; ++corner) {
    corners[corner] =
        nearest[latticeIndex(r + (corner >> 2), g + ((corner >> 1) & 1), b + (corner & 1))];
  }
  std::sort(corners.begin(), corners.end(), std::greater<>());
  Cell cell;
  const auto distinct = std::unique(corners.begin(), corners.end());
  cell.size = static_cast<uint32_t>(distinct - corners.begin());
  for (uint32_t i = 0; i < cell.size; ++i) cell.colours[i] = palette[corners[i]];
  return cell;
}

std::vector<Cell> buildCells(const uint32_t* palette, int32_t entries) {
  const std::vector<uint8_t> nearest = latticeNearest(palette, entries);
  std::vector<Cell> cells(CellsPerAxis * CellsPerAxis * CellsPerAxis);
  for (int32_t r = 0; r < CellsPerAxis; ++r) {
    for (int32_t g = 0; g < CellsPerAxis; ++g) {
      for (int32_t b = 0; b < CellsPerAxis; ++b) {
        cells[(r * CellsPerAxis + g) * CellsPerAxis + b] =
            cellFromCorners(nearest, palette, r, g, b);
      }
    }
  }
  return cells;
}

// Results of recent searches in cells with several candidates, by colour (direct-mapped).
class SearchMemo {
 public:
  SearchMemo() : slots_(Slots, Empty) {}
  uint64_t& slot(uint32_t colour) { return slots_[(colour * 2654435761u) >> (32 - SlotBits)]; }
  static bool holds(uint64_t slot, uint32_t colour) {
    return static_cast<uint32_t>(slot) == colour;
  }
  static uint32_t value(uint64_t slot) { return static_cast<uint32_t>(slot >> 32); }
  static uint64_t entry(uint32_t colour, uint32_t value) {
    return colour | (uint64_t{value} << 32);
  }

 private:
  static constexpr int SlotBits = 12;
  static constexpr size_t Slots = size_t{1} << SlotBits;
  static constexpr uint64_t Empty = ~uint64_t{0};  // its colour half matches no masked colour
  std::vector<uint64_t> slots_;
};

// Position of a colour inside its cell: the low four bits of red, green and blue.
int32_t offsetInCell(uint32_t colour) {
  return ((redOf(colour) & 15) << 8) | ((greenOf(colour) & 15) << 4) | (blueOf(colour) & 15);
}

// Searches within cells of several candidates. A cell that keeps being searched gets a table
// with the winning candidate for each of its 16 x 16 x 16 colours, so that its later pixels cost
// one lookup. A table costs as much as 4096 searches, so it is built only once a cell has had
// half that many: at worst the work doubles, and small images never pay for tables at all.
class CellSearch {
 public:
  explicit CellSearch(const std::vector<Cell>& cells)
      : cells_(cells), searches_(cells.size(), 0), tables_(cells.size()) {}

  uint32_t value(int32_t cellIndex, uint32_t pixel) {
    const Cell& cell = cells_[static_cast<size_t>(cellIndex)];
    std::vector<uint8_t>& table = tables_[static_cast<size_t>(cellIndex)];
    if (!table.empty()) return cell.colours[table[static_cast<size_t>(offsetInCell(pixel))]];
    if (++searches_[static_cast<size_t>(cellIndex)] == TableAfter) {
      buildTable(cell, pixel, table);
      return cell.colours[table[static_cast<size_t>(offsetInCell(pixel))]];
    }
    const uint32_t colour = pixel & ColourMask;
    uint64_t& slot = memo_.slot(colour);
    if (SearchMemo::holds(slot, colour)) return SearchMemo::value(slot);
    const uint32_t value = cell.colours[firstNearest(pixel, {cell.colours.data(), cell.size})];
    slot = SearchMemo::entry(colour, value);
    return value;
  }

 private:
  static constexpr uint32_t TableAfter = 2048;

  static void buildTable(const Cell& cell, uint32_t pixel, std::vector<uint8_t>& table) {
    const int32_t red = redOf(pixel) & ~15, green = greenOf(pixel) & ~15;
    const int32_t blue = blueOf(pixel) & ~15;
    const std::span<const uint32_t> candidates(cell.colours.data(), cell.size);
    table.resize(16 * 16 * 16);
    for (int32_t r = 0; r < 16; ++r) {
      for (int32_t g = 0; g < 16; ++g) {
        for (int32_t b = 0; b < 16; ++b) {
          const uint32_t colour = makeColour(blue + b, green + g, red + r);
          table[static_cast<size_t>((r << 8) | (g << 4) | b)] =
              static_cast<uint8_t>(firstNearest(colour, candidates));
        }
      }
    }
  }

  const std::vector<Cell>& cells_;
  std::vector<uint32_t> searches_;
  std::vector<std::vector<uint8_t>> tables_;
  SearchMemo memo_;
};

// The palette value a pixel maps to: its cell's only candidate, or the first of the nearest.
uint32_t mappedValue(uint32_t pixel, const std::vector<Cell>& cells, CellSearch& search) {
  const int32_t index = cellIndex(pixel);
  const Cell& cell = cells[static_cast<size_t>(index)];
  if (cell.size == 1) return cell.colours[0];
  return search.value(index, pixel);
}

}  // namespace

void mapColours(uint32_t* pixels, int64_t count, const uint32_t* palette, int32_t entries,
                int workers) {
  const std::vector<Cell> cells = buildCells(palette, entries);
  runBands(0, count, workers, [&](int64_t from, int64_t to) {
    CellSearch search(cells);
    uint32_t previousInput = pixels[from];
    uint32_t previousResult = mappedValue(previousInput, cells, search);
    for (int64_t i = from; i < to; ++i) {
      const uint32_t input = pixels[i];
      if (input != previousInput) {
        previousInput = input;
        previousResult = mappedValue(input, cells, search);
      }
      pixels[i] = previousResult;
    }
  });
}

}  // namespace halden
