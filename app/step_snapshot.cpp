// Writing, reading and deleting the three files of a step snapshot.
#include "app/step_snapshot.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/raster_files.h"

namespace {

// Holds 256 four-byte palette entries followed by the 4-byte colour count, 1028 bytes in all.
constexpr size_t PaletteFileBytes = 256 * 4 + 4;

// Copies `name` into a fixed NUL-terminated field; false when it does not fit.
template <size_t N>
bool setName(char (&field)[N], const std::string& name) {
  // One byte is kept for the terminator, so a 50-byte field holds at most 49 characters.
  if (name.size() >= N) return false;
  // The whole field is cleared, so the bytes after the terminator are zero in the state file.
  std::memset(field, 0, N);
  std::memcpy(field, name.data(), name.size());
  return true;
}

bool writeBytes(const std::string& path, const void* data, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(data, 1, size, file) == size;
  // fclose is checked as well, because buffered data may fail to reach the file only then. fclose
  // runs even after a short write.
  ok = (std::fclose(file) == 0) && ok;
  return ok;
}

bool readBytes(const std::string& path, void* data, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  // A file shorter than size counts as a failure, and the buffer may be left partly filled.
  bool ok = std::fread(data, 1, size, file) == size;
  std::fclose(file);
  return ok;
}

}  // namespace

CStepSnapshot::CStepSnapshot(int32_t stage_, std::string folder)
    : stage(stage_), folder_(std::move(folder)) {}

CStepSnapshot::~CStepSnapshot() { deleteFiles(); }

std::string CStepSnapshot::pathOf(const char* name) const {
  // The names are stored relative to the folder and joined to it on every use.
  return (std::filesystem::path(folder_) / name).string();
}

void CStepSnapshot::deleteFiles() {
  // Empty names are skipped, so a snapshot that was never written deletes nothing. Errors from
  // remove are ignored.
  for (const char* name : {names_.bitmapPath, names_.palettePath, names_.statePath})
    if (name[0] != '\0') std::remove(pathOf(name).c_str());
}

bool CStepSnapshot::write(const SnapshotImage& image, const std::string& baseName) {
  // This snapshot's earlier files are removed before the names change.
  deleteFiles();
  const bool named = !baseName.empty();
  // Fails before anything is written when the folder is empty or a name is too long: 50 or more
  // characters, or 52 for the state name.
  if (folder_.empty() || !setName(names_.bitmapPath, named ? baseName + ".tmp" : "bmp.sto") ||
      !setName(names_.palettePath, named ? baseName + ".pal" : "bmp.pal") ||
      !setName(names_.statePath, named ? baseName + ".rem" : "state.sto"))
    return false;

  std::string error;
  const bool bitmapOk =
      saveBmpAsIs(pathOf(names_.bitmapPath), image.bitmap, image.resolution, error);

  uint8_t paletteBytes[PaletteFileBytes];
  std::memcpy(paletteBytes, image.palette, 256 * 4);
  std::memcpy(paletteBytes + 256 * 4, &image.colourCount, 4);
  // The palette file's result is not checked. Only the bitmap and state files decide what write
  // returns.
  writeBytes(pathOf(names_.palettePath), paletteBytes, sizeof paletteBytes);

  // The state record starts as a copy of the names, so the state file also holds the three
  // relative names.
  SnapshotStateRecord record = names_;
  record.kind = kind;
  record.cleaned = cleaned ? 1 : 0;
  record.stage = stage;
  record.displayMode = displayMode;
  if (!writeBytes(pathOf(names_.statePath), &record, sizeof record)) return false;
  return bitmapOk;
}

bool CStepSnapshot::read(SnapshotImage& image) {
  // An empty bitmap name means nothing was written.
  if (folder_.empty() || names_.bitmapPath[0] == '\0') return false;
  LoadedRaster loaded;
  std::string error;
  const bool bitmapOk = loadBmpRaster(pathOf(names_.bitmapPath), loaded, error);
  if (bitmapOk) {
    // The old bitmap is deleted only after the new one has loaded, so a failed read leaves the
    // image as it was.
    DeleteBitmap(image.bitmap);
    image.width = loaded.width;
    image.height = loaded.height;
    image.pixels = loaded.pixels;
    image.resolution = loaded.resolution;
    std::memcpy(image.palette, loaded.palette, sizeof loaded.palette);
    image.colourCount = loaded.colourCount;
    image.bitmap = loaded.release();
  }

  uint8_t paletteBytes[PaletteFileBytes];
  if (readBytes(pathOf(names_.palettePath), paletteBytes, sizeof paletteBytes)) {
    // The palette file overrides the palette and count that came from the BMP.
    std::memcpy(image.palette, paletteBytes, 256 * 4);
    int32_t count = 0;
    std::memcpy(&count, paletteBytes + 256 * 4, 4);
    // The count is clamped to -1..256: 300 becomes 256 and -5 becomes -1.
    image.colourCount = count > 256 ? 256 : count < -1 ? -1 : count;
  }

  SnapshotStateRecord record{};
  // A missing or short state file leaves kind, cleaned, stage and displayMode as they were.
  if (readBytes(pathOf(names_.statePath), &record, sizeof record)) {
    kind = record.kind;
    cleaned = record.cleaned != 0;
    stage = record.stage;
    displayMode = record.displayMode;
  }
  return bitmapOk;
}
