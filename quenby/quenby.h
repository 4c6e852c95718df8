// libquenby: the trace builder that nests every region under the region whose hole encloses it.
#pragma once

#include <cstdint>

#include "outline/pwctree.h"
#include "platform/export.h"

// Re-nests a freshly extracted outline tree in place for an image of width x height pixels.
// On false the tree is still a tree: every record is owned exactly once.
DORN_EXPORT bool crtr(PwCtree* tree, int32_t width, int32_t height);
