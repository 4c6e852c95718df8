// Builds the region graph from the runs: vertical sides lie between neighbouring runs of a row,
// horizontal ones where runs of two rows overlap. Only borders touching a wanted region are
// kept, so a round of cleanup that has little left to do builds little. Stretches of sides
// between the same two regions (along a row, or down a column for vertical sides) are counted
// as one border piece, so the work is proportional to the number of runs.
#include "skarn/region_graph.h"

namespace {

struct Piece {
  int32_t a;
  int32_t b;
  int32_t length;
};

class PieceCollector {
 public:
  PieceCollector(int32_t width, const std::vector<uint8_t>& wanted)
      : column_(static_cast<size_t>(width)), wanted_(wanted) {}

  // Sides between the runs of row y; the vertical side at column x extends the piece of the
  // same two regions at column x in the row below.
  void collectRow(const Regions& regions, int32_t y) {
    for (size_t r = regions.rowStart[y] + 1; r < regions.rowStart[y + 1]; ++r) {
      const int32_t left = regions.runs[r - 1].region, right = regions.runs[r].region;
      if (left == right || !(wanted_[left] | wanted_[right])) continue;
      ColumnPiece& column = column_[regions.runs[r].x];
      if (column.row == y - 1 && pieces_[column.piece].a == left && pieces_[column.piece].b == right) {
        ++pieces_[column.piece].length;
      } else {
        column.piece = pieces_.size();
        pieces_.push_back({left, right, 1});
      }
      column.row = y;
    }
  }

  // Sides between rows y - 1 and y.
  void collectBetweenRows(const Regions& regions, int32_t y) {
    bool extend = false;  // the last piece lies under the previous overlap
    forEachOverlap(regions, y, [&](const Run& b, const Run& a, int32_t length) {
      if (b.region == a.region || !(wanted_[b.region] | wanted_[a.region])) {
        extend = false;
      } else if (extend && pieces_.back().a == b.region && pieces_.back().b == a.region) {
        pieces_.back().length += length;
      } else {
        pieces_.push_back({b.region, a.region, length});
        extend = true;
      }
    });
  }

  const std::vector<Piece>& pieces() const { return pieces_; }

 private:
  struct ColumnPiece {
    int32_t row = -2;
    size_t piece = 0;
  };
  std::vector<Piece> pieces_;
  std::vector<ColumnPiece> column_;
  const std::vector<uint8_t>& wanted_;
};

}  // namespace

void mergeBorders(std::vector<Border>& list, int32_t self, std::vector<int32_t>& scratch) {
  size_t kept = 0;
  for (const Border& border : list) {
    if (border.region == self) continue;
    int32_t& slot = scratch[border.region];
    if (slot >= 0) {
      list[slot].length += border.length;
    } else {
      slot = static_cast<int32_t>(kept);
      list[kept++] = border;
    }
  }
  list.resize(kept);
  for (const Border& border : list) scratch[border.region] = -1;
}

RegionGraph buildRegionGraph(const PixelGrid& grid, const Regions& regions,
                             const std::vector<uint8_t>& wanted) {
  PieceCollector collector(grid.width, wanted);
  for (int32_t y = 0; y < grid.height; ++y) {
    if (y > 0) collector.collectBetweenRows(regions, y);
    collector.collectRow(regions, y);
  }
  RegionGraph graph(static_cast<size_t>(regions.count()));
  std::vector<int32_t> degree(graph.size(), 0);
  for (const Piece& piece : collector.pieces()) {
    ++degree[piece.a];
    ++degree[piece.b];
  }
  for (size_t r = 0; r < graph.size(); ++r) graph[r].reserve(static_cast<size_t>(degree[r]));
  for (const Piece& piece : collector.pieces()) {
    graph[piece.a].push_back({piece.b, piece.length});
    graph[piece.b].push_back({piece.a, piece.length});
  }
  std::vector<int32_t> scratch(graph.size(), -1);
  for (size_t r = 0; r < graph.size(); ++r)
    mergeBorders(graph[r], static_cast<int32_t>(r), scratch);
  return graph;
}
