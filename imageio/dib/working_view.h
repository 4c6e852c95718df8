// Read access to a working image (32 bits per pixel, bottom-up) through its handle, shared by
// the toolkit operations that take one as their source.
#pragma once

#include <cstdint>

#include "platform/dib_section.h"

struct WorkingView {
  int32_t width = 0;
  int32_t height = 0;
  uint32_t* pixels = nullptr;  // width x height words, bottom row first
};

// Fills `view` when `bitmap` is a 32-bit, bottom-up section with pixel memory. Top-down
// sections are not produced anywhere in the system and are refused here.
inline bool ViewWorking(HBITMAP bitmap, WorkingView& view) {
  BitmapObject object;
  if (!GetBitmapObject(bitmap, object)) return false;
  if (object.bitsPixel != 32 || object.bits == nullptr) return false;
  if (object.width <= 0 || object.height <= 0) return false;
  view.width = object.width;
  view.height = object.height;
  view.pixels = static_cast<uint32_t*>(object.bits);
  return true;
}
