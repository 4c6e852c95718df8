// libmorvik: fits every record of a nested outline tree with a closed chain of cubic Beziers.
#pragma once

#include <cstdint>

#include "outline/pwctree.h"
#include "platform/export.h"

// Fits along the pixel corners. Only the low byte of fitGroups counts.
DORN_EXPORT bool bmbEx(PwCtree* tree, double tolerance, int32_t width, int32_t height,
                       int32_t fitGroups);
// Fits along the centres of the boundary pixels; drops every existing point first.
DORN_EXPORT bool crvbEx(PwCtree* tree, int32_t tolerance, int32_t width, int32_t height,
                        int32_t fitGroups);
