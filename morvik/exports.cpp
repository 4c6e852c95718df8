// The library's two C exports. Nothing is thrown across the boundary: running out of memory
// ends the call with false.
#include "morvik/morvik.h"

#include <new>

#include "morvik/convert.h"

bool bmbEx(PwCtree* tree, double tolerance, int32_t width, int32_t height, int32_t fitGroups) {
  try {
    return morvik::convertTree(tree, tolerance, width, height, (fitGroups & 0xFF) != 0,
                               morvik::ChainForm::Corners);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool crvbEx(PwCtree* tree, int32_t tolerance, int32_t width, int32_t height, int32_t fitGroups) {
  morvik::dropAllPoints(tree);
  try {
    return morvik::convertTree(tree, static_cast<double>(tolerance), width, height,
                               (fitGroups & 0xFF) != 0, morvik::ChainForm::Centres);
  } catch (const std::bad_alloc&) {
    return false;
  }
}
