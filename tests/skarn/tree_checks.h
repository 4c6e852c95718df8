// Checks on outline trees used by the Skarn tests: chain geometry, areas and painting a tree
// back into pixels the way the exporters draw it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "outline/pwctree.h"
#include "pictures.h"

// Empty when the chain has codes 0..3 only, stays on the (width+1) x (height+1) lattice and
// ends where it starts; otherwise what is wrong.
std::string chainProblem(const PwCtree& record, int32_t width, int32_t height);

// Signed area enclosed by the chain in pixels: positive counter-clockwise (lattice y up).
int64_t chainArea(const PwCtree& record, int32_t width);

// Paints every drawable record (isGroup 0) in depth-first order, a record before its children:
// the pixels inside its chain take its colour. Unpainted pixels stay Unpainted.
constexpr uint32_t Unpainted = 0xFFFFFFFFu;
std::vector<uint32_t> paintTree(PwCtree* root, int32_t width, int32_t height);

// Number of records reachable from the root more than once (0 for a proper tree).
int countRepeatedRecords(PwCtree* root);

// Runs dtclup with the given settings on a bitmap of the picture, deletes the bitmap (as the
// pipeline does before extracting), extracts the outlines and releases the handle. `cleaned`,
// when given, receives the picture as dtclup left the bitmap. Null when a call fails.
PwCtree* cleanAndExtract(const Picture& picture, int32_t speckleSize, int32_t colourDistance,
                         bool changeImage, Picture* cleaned = nullptr);
// The outlines of the picture as it is: dtclup(0, 0, false), then extraction.
inline PwCtree* extractOutlines(const Picture& picture) { return cleanAndExtract(picture, 0, 0, false); }
