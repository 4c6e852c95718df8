// Builds the region graph in one pass over the pixel sides. Runs of sides between the same two
// regions (along a row for horizontal sides, down a column for vertical ones) are counted as one
// border piece, so the work before merging is proportional to the number of such runs.
#include "skarn/region_graph.h"

namespace {

struct Piece {
  int32_t a;
  int32_t b;
  int32_t length;
};

// Collects the border pieces of the whole picture.
std::vector<Piece> collectPieces(const PixelGrid& grid, const Regions& regions) {
  std::vector<Piece> pieces;
  const size_t w = static_cast<size_t>(grid.width);
  // Per column: the piece that the vertical side left of this column in the row below joined.
  std::vector<int64_t> columnPiece(w, -1);
  for (int32_t y = 0; y < grid.height; ++y) {
    int64_t rowPiece = -1;  // the horizontal piece under the previous pixel of this row
    for (int32_t x = 0; x < grid.width; ++x) {
      const size_t i = grid.index(x, y);
      const int32_t here = regions.label[i];
      if (y > 0 && regions.label[i - w] != here) {
        const int32_t below = regions.label[i - w];
        if (rowPiece >= 0 && pieces[rowPiece].a == below && pieces[rowPiece].b == here) {
          ++pieces[rowPiece].length;
        } else {
          rowPiece = static_cast<int64_t>(pieces.size());
          pieces.push_back({below, here, 1});
        }
      } else {
        rowPiece = -1;
      }
      int64_t& column = columnPiece[x];
      if (x > 0 && regions.label[i - 1] != here) {
        const int32_t left = regions.label[i - 1];
        if (column >= 0 && pieces[column].a == left && pieces[column].b == here) {
          ++pieces[column].length;
        } else {
          column = static_cast<int64_t>(pieces.size());
          pieces.push_back({left, here, 1});
        }
      } else {
        column = -1;
      }
    }
  }
  return pieces;
}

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

RegionGraph buildRegionGraph(const PixelGrid& grid, const Regions& regions) {
  RegionGraph graph(static_cast<size_t>(regions.count()));
  for (const Piece& piece : collectPieces(grid, regions)) {
    graph[piece.a].push_back({piece.b, piece.length});
    graph[piece.b].push_back({piece.a, piece.length});
  }
  std::vector<int32_t> scratch(graph.size(), -1);
  for (size_t r = 0; r < graph.size(); ++r)
    mergeBorders(graph[r], static_cast<int32_t>(r), scratch);
  return graph;
}
