// Outline extraction: every region's outer boundary and holes as closed chains on the lattice
// of pixel corners, returned as a stage-1 outline tree.
#pragma once

#include "outline/pwctree.h"
#include "skarn/label_regions.h"
#include "skarn/pixel_grid.h"

// The root (a container) has one child per region, in region order, with the region's outer
// boundary, its colour and isGroup 0; under each region one child per hole (isGroup 1) with
// the hole's boundary. `label` of both is the region number. Outer boundaries run
// counter-clockwise (lattice y upwards), holes clockwise: the region is always on the left.
// Null when memory runs out (may also throw std::bad_alloc for working memory).
PwCtree* traceOutlines(const PixelGrid& grid, const Regions& regions);
