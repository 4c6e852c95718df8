// Test helpers over fitted outlines: the segments of a record, segment comparisons, shapes as
// label images and chains.
#pragma once

#include <cstdint>
#include <vector>

#include "label_tree.h"
#include "morvik/fit_types.h"
#include "outline/pwctree.h"

namespace morvik_test {

using morvik::Bezier;
using morvik::Vec2;

// The cubic segments stored in a record (none when it has no curve).
std::vector<Bezier> segmentsOf(const PwCtree& record);

Bezier reversed(const Bezier& segment);
bool sameSegment(const Bezier& a, const Bezier& b);  // bit-for-bit equal points

// A straight segment from corner `from` to corner `to` (output coordinates).
bool isStraight(const Bezier& segment);
// Whether the outline passes exactly through lattice corner (x, y): it is an end of a segment,
// or lies on a straight axis-aligned segment.
bool breaksAt(const std::vector<Bezier>& segments, int64_t x, int64_t y);

// Lattice corners of a chain, one per step (where the step starts).
std::vector<morvik::Corner> chainCorners(const uint8_t* chain, int32_t length, int32_t start,
                                         int32_t width);

// Label images used by several tests.
LabelImage blankImage(int32_t width, int32_t height, int32_t label = 0);
// Fills the pixels inside the ellipse centred on (cx, cy) with label.
void paintEllipse(LabelImage& image, double cx, double cy, double rx, double ry, int32_t label);
void paintRect(LabelImage& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t label);

}  // namespace morvik_test
