// A step snapshot: the image, palette and state written to three files so that the document can
// return to them. The same type keeps the processed image while the original one is shown.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dib_section.h"

// The image data a snapshot saves and restores.
struct SnapshotImage {
  HBITMAP bitmap = nullptr;
  uint32_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t resolution = 0;
  RgbQuad* palette = nullptr;  // 256 entries
  int32_t colourCount = 0;
};

// The 172-byte state file record.
#pragma pack(push, 1)
struct SnapshotStateRecord {
  int32_t reserved;
  char bitmapPath[50];
  char palettePath[50];
  char statePath[52];
  int32_t kind;
  uint8_t cleaned;
  uint8_t padding[3];
  int32_t stage;
  int32_t displayMode;
};
#pragma pack(pop)
static_assert(sizeof(SnapshotStateRecord) == 172);

class CStepSnapshot {
 public:
  // A snapshot of the state at `stage`, whose files (once written) lie in `folder`.
  CStepSnapshot(int32_t stage, std::string folder);
  // Deletes the files it wrote.
  ~CStepSnapshot();
  CStepSnapshot(const CStepSnapshot&) = delete;
  CStepSnapshot& operator=(const CStepSnapshot&) = delete;

  // Writes the three files: "bmp.sto", "bmp.pal", "state.sto", or with a base name N:
  // N".tmp", N".pal", N".rem". The result is the bitmap writer's, or false when the state
  // file cannot be made. The file names are stored relative to the folder.
  bool write(const SnapshotImage& image, const std::string& baseName);
  // Reads the files back: the bitmap replaces image's bitmap, pixels, size, palette, count and
  // resolution; then palette and count come from the palette file; then the state record
  // restores kind, cleaned flag, stage and display mode. A file that cannot be read is
  // skipped. False when the bitmap file could not be loaded.
  bool read(SnapshotImage& image);

  int32_t kind = 0;
  bool cleaned = false;
  int32_t stage = 0;
  int32_t displayMode = 1;

 private:
  std::string pathOf(const char* name) const;
  void deleteFiles();

  std::string folder_;
  SnapshotStateRecord names_{};
};
