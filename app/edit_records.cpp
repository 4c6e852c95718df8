// The three kinds of edit record and the bounded undo list that holds them.
#include "app/edit_records.h"

#include <cstdio>
#include <cstring>

#include "app/image_processor.h"

PixelEditRecord::PixelEditRecord(CImageProcessor& owner, int32_t pixelIndex,
                                 uint32_t previousValue)
    : CEditRecord(owner, EditPixel), index_(pixelIndex), previous_(previousValue) {}

// The previous value was given at construction, so apply only checks the index against the present
// image: for a 100 by 50 image, indexes 0 to 4999 pass.
bool PixelEditRecord::apply() {
  const int64_t count = int64_t{owner_.width()} * owner_.height();
  return owner_.pixels() && index_ >= 0 && index_ < count;
}

int32_t PixelEditRecord::undo() {
  // The bounds are checked again against the image as it is now, so an undo never writes outside
  // the present pixel buffer.
  if (!apply()) return -1;
  owner_.pixels()[index_] = previous_;
  return index_;
}

RegionEditRecord::RegionEditRecord(CImageProcessor& owner) : CEditRecord(owner, EditRegion) {}

// The whole-image file lives only as long as its record.
RegionEditRecord::~RegionEditRecord() {
  if (!file_.empty()) std::remove(file_.c_str());
}

bool RegionEditRecord::setRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Both corners are inclusive, so right must be below the width and bottom below the height; a
  // single-pixel rectangle has left equal to right.
  if (left < 0 || top < 0 || left > right || top > bottom || right >= owner_.width() ||
      bottom >= owner_.height())
    return false;
  hasRectangle_ = true;
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  return true;
}

// Storage row of a screen row (rows are kept bottom-up).
static int64_t storageOffset(const CImageProcessor& image, int32_t x, int32_t screenRow) {
  // Example: in an image 4 wide and 10 high, screen row 0 at x 2 is storage row 9, offset 9 * 4 +
  // 2 = 38.
  return int64_t{image.height() - 1 - screenRow} * image.width() + x;
}

bool RegionEditRecord::apply() {
  const uint32_t* pixels = owner_.pixels();
  if (!pixels) return false;
  const int64_t area = int64_t{right_ - left_ + 1} * (bottom_ - top_ + 1);
  // Rectangles of up to 500000 pixels are copied in screen order; an unset or larger one saves the
  // whole image instead.
  if (hasRectangle_ && area <= MaxKeptPixels) {
    kept_.clear();
    kept_.reserve(static_cast<size_t>(area));
    for (int32_t y = top_; y <= bottom_; ++y)
      for (int32_t x = left_; x <= right_; ++x) kept_.push_back(pixels[storageOffset(owner_, x, y)]);
    return true;
  }
  if (owner_.stateFolder().empty()) return false;
  // Every region record uses this one file name, which is why EditUndoList::add keeps at most one
  // region record.
  file_ = owner_.stateFolder() + "/state.tmp";
  const size_t bytes = size_t(owner_.width()) * size_t(owner_.height()) * 4;
  std::FILE* out = std::fopen(file_.c_str(), "wb");
  if (!out) return false;
  bool ok = std::fwrite(pixels, 1, bytes, out) == bytes;
  ok = (std::fclose(out) == 0) && ok;
  return ok;
}

int32_t RegionEditRecord::undo() {
  uint32_t* pixels = owner_.pixels();
  if (!pixels) return -1;
  if (!kept_.empty()) {
    size_t i = 0;
    for (int32_t y = top_; y <= bottom_; ++y)
      for (int32_t x = left_; x <= right_; ++x) pixels[storageOffset(owner_, x, y)] = kept_[i++];
    // A region changes many pixels, so no single index is returned.
    return -1;
  }
  const size_t bytes = size_t(owner_.width()) * size_t(owner_.height()) * 4;
  std::FILE* in = std::fopen(file_.c_str(), "rb");
  if (!in) return -1;
  // Read into a buffer first so that a short file never leaves the image half restored.
  std::vector<uint32_t> whole(bytes / 4);
  if (std::fread(whole.data(), 1, bytes, in) == bytes) std::memcpy(pixels, whole.data(), bytes);
  std::fclose(in);
  return -1;
}

PaletteEditRecord::PaletteEditRecord(CImageProcessor& owner) : CEditRecord(owner, EditPalette) {}

bool PaletteEditRecord::apply() {
  // All 256 entries are kept whatever the colour count; the active flag set here is cleared again
  // by undo.
  std::memcpy(palette_, owner_.palette(), sizeof palette_);
  colourCount_ = owner_.colourCount();
  owner_.setPaletteEditActive(true);
  return true;
}

int32_t PaletteEditRecord::undo() {
  std::memcpy(owner_.palette(), palette_, sizeof palette_);
  owner_.setColourCount(colourCount_);
  owner_.setPaletteEditActive(false);
  return -1;
}

bool EditUndoList::add(std::unique_ptr<CEditRecord> record) {
  if (!record) return false;
  if (record->kind() == EditRegion) {
    // Keep at most one region record (and one whole-image file): drop the newest region
    // record held and everything older than it.
    for (size_t i = records_.size(); i-- > 0;) {
      if (records_[i]->kind() == EditRegion) {
        records_.erase(records_.begin(), records_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        break;
      }
    }
  }
  // Older region records are erased before apply, so their destructors remove state.tmp before the
  // new record writes it. A record whose apply fails is dropped.
  if (!record->apply()) return false;
  // At 1000 records the oldest is discarded to make room.
  if (records_.size() >= Capacity) records_.erase(records_.begin());
  records_.push_back(std::move(record));
  if (records_.size() >= 2) {
    // A pixel record with the same index and previous value as the one before it would restore the
    // same value on undo, so the newest is dropped; add still returns true.
    auto* newest = dynamic_cast<PixelEditRecord*>(records_.back().get());
    auto* before = dynamic_cast<PixelEditRecord*>(records_[records_.size() - 2].get());
    if (newest && before && newest->pixelIndex() == before->pixelIndex() &&
        newest->previousValue() == before->previousValue())
      records_.pop_back();
  }
  return true;
}

int32_t EditUndoList::undoNewest() {
  if (records_.empty()) return -1;
  // The record is undone before it is released, so a region record still has its file when it
  // reads it back.
  const int32_t index = records_.back()->undo();
  records_.pop_back();
  return index;
}
