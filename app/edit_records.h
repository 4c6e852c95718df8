// Undoable edits made with the palette tools: a pixel, a rectangle of pixels, or the palette.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dib_section.h"

class CImageProcessor;

enum EditKind : int32_t { EditPixel = 1, EditRegion = 2, EditPalette = 3 };

class CEditRecord {
 public:
  CEditRecord(CImageProcessor& owner, EditKind kind) : owner_(owner), kind_(kind) {}
  virtual ~CEditRecord() = default;  // release
  CEditRecord(const CEditRecord&) = delete;
  CEditRecord& operator=(const CEditRecord&) = delete;

  EditKind kind() const { return kind_; }
  // Records the state the edit is about to change; false when it cannot.
  virtual bool apply() = 0;
  // Writes the old state back; the index of the changed pixel, or -1.
  virtual int32_t undo() = 0;

 protected:
  CImageProcessor& owner_;

 private:
  EditKind kind_;
};

// One pixel and its previous 32-bit value.
class PixelEditRecord : public CEditRecord {
 public:
  PixelEditRecord(CImageProcessor& owner, int32_t pixelIndex, uint32_t previousValue);
  bool apply() override;
  int32_t undo() override;
  int32_t pixelIndex() const { return index_; }
  uint32_t previousValue() const { return previous_; }

 private:
  int32_t index_;
  uint32_t previous_;
};

// The fill tool's record: the pixels of an inclusive rectangle (screen rows from the top), or
// the whole image in the file "state.tmp" when the rectangle is large or was never set.
class RegionEditRecord : public CEditRecord {
 public:
  static constexpr int64_t MaxKeptPixels = 500000;

  explicit RegionEditRecord(CImageProcessor& owner);
  ~RegionEditRecord() override;
  // False (and nothing set) when the rectangle does not lie inside the image.
  bool setRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
  bool apply() override;
  int32_t undo() override;

 private:
  bool hasRectangle_ = false;
  int32_t left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
  std::vector<uint32_t> kept_;
  std::string file_;  // the whole-image file while it exists
};

// The palette and colour count before a palette edit.
class PaletteEditRecord : public CEditRecord {
 public:
  explicit PaletteEditRecord(CImageProcessor& owner);
  bool apply() override;
  int32_t undo() override;

 private:
  RgbQuad palette_[256] = {};
  int32_t colourCount_ = 0;
};

// The bounded list of edit records, oldest first.
class EditUndoList {
 public:
  static constexpr size_t Capacity = 1000;

  // Applies and adds the record (see CImageProcessor::addEditRecord); false when it was dropped.
  bool add(std::unique_ptr<CEditRecord> record);
  // Undoes and releases the newest record; -1 when there is none.
  int32_t undoNewest();
  void clear() { records_.clear(); }
  bool empty() const { return records_.empty(); }
  size_t size() const { return records_.size(); }
  const CEditRecord& at(size_t i) const { return *records_[i]; }

 private:
  std::vector<std::unique_ptr<CEditRecord>> records_;
};
