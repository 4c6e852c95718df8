// Opens enhanced, placeable Windows and plain Windows metafiles and renders them on white into
// a new 32-bit working image whose longer side is 1000 pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/dib_section.h"

namespace metafile {
struct Metafile;
}

// One object per import: load, then render (the object owns the loaded picture).
class MetafileImporter {
 public:
  MetafileImporter();
  ~MetafileImporter();
  MetafileImporter(const MetafileImporter&) = delete;
  MetafileImporter& operator=(const MetafileImporter&) = delete;

  // Reads and recognises the file; false with `error` naming the file and the cause.
  bool LoadMetafile(const std::string& path, std::string& error);
  // The picture on white, longer side 1000 pixels, and its resolution in pixels per metre;
  // null when nothing is loaded or the frame is empty.
  HBITMAP RenderMetafile(int32_t& resolution);
  // The frame in hundredths of a millimetre.
  void FrameSize(int32_t& width, int32_t& height) const;

 private:
  std::unique_ptr<metafile::Metafile> metafile_;
  int32_t frameWidth_ = 0;
  int32_t frameHeight_ = 0;
};

// The engine's one call: loads and renders `path` into a new working image (owned by the
// caller) with its pixel pointer, size and resolution; false with a reason otherwise.
bool ImportMetafile(const std::string& path, HBITMAP& bitmap, uint32_t*& pixels, int32_t& width,
                    int32_t& height, int32_t& resolution, std::string& error);
