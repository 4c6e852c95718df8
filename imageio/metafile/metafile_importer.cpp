// The importer: maps the file read-only, recognises the variant, and renders the frame into a
// working image sized from the frame's proportions.
#include "imageio/metafile/metafile_importer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "imageio/dib/dib_toolkit.h"
#include "imageio/metafile/metafile_source.h"
#include "imageio/metafile/render.h"

namespace {

// Longest side of the rendered picture, in pixels.
constexpr int32_t RenderedLongSide = 1000;
// Largest metafile read.
constexpr off_t MaxMetafileBytes = off_t{1} << 30;

// A read-only view of a whole file, released with the object.
class MappedFile {
 public:
  // Each failure goes through fail and returns at once; the destructor closes any descriptor that
  // was opened before the failure.
  bool open(const std::string& path, std::string& error) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) return fail(path, std::strerror(errno), error);
    if (!S_ISREG(info.st_mode)) return fail(path, "not a regular file", error);
    if (info.st_size == 0) return fail(path, "the file is empty", error);
    // Sizes from one byte up to 2^30 bytes are accepted; an empty file is refused before mmap,
    // which cannot map zero bytes.
    if (info.st_size > MaxMetafileBytes) return fail(path, "the file is too large for a metafile", error);
    size_ = static_cast<size_t>(info.st_size);
    // A private read-only view: the bytes stay valid until the destructor unmaps them.
    void* view = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
    if (view == MAP_FAILED) return fail(path, std::strerror(errno), error);
    data_ = static_cast<const uint8_t*>(view);
    return true;
  }
  // Unmaps before closing; data_ is set only after a successful mmap and fd_ stays -1 when open
  // fails, so a half-opened object releases just what it got.
  ~MappedFile() {
    if (data_) ::munmap(const_cast<uint8_t*>(data_), size_);
    if (fd_ >= 0) ::close(fd_);
  }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  static bool fail(const std::string& path, const std::string& cause, std::string& error) {
    error = path + ": " + cause;
    return false;
  }
  int fd_ = -1;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace

MetafileImporter::MetafileImporter() = default;
MetafileImporter::~MetafileImporter() = default;

bool MetafileImporter::LoadMetafile(const std::string& path, std::string& error) {
  // Clears the previous picture first, so any failure below leaves nothing loaded and
  // RenderMetafile returning null.
  metafile_.reset();
  frameWidth_ = frameHeight_ = 0;
  auto metafile = std::make_unique<metafile::Metafile>();
  {
    MappedFile file;
    if (!file.open(path, error)) return false;
    if (!metafile::ParseMetafile(file.data(), file.size(), *metafile, error)) {
      // The parser's reason is prefixed with the path, in the same form as the errors
      // MappedFile::open produces.
      error = path + ": " + error;
      return false;
    }
  }
  frameWidth_ = metafile->frameWidth;
  frameHeight_ = metafile->frameHeight;
  metafile_ = std::move(metafile);
  return true;
}

HBITMAP MetafileImporter::RenderMetafile(int32_t& resolution) {
  if (!metafile_ || frameWidth_ == 0 || frameHeight_ == 0) return nullptr;
  // Worked example: a frame of 20000 by 10000 hundredths of a millimetre gives ratio 2, so width
  // stays 1000 and height is trunc(1000 / 2 + 0.5) = 500; a frame of 10000 by 30000 gives width
  // trunc(333.3 + 0.5) = 333 and height 1000. Adding 0.5 before trunc rounds these positive values
  // to the nearest whole pixel.
  const double ratio = static_cast<double>(frameWidth_) / frameHeight_;
  int32_t width = RenderedLongSide, height = RenderedLongSide;
  if (frameWidth_ < frameHeight_)
    width = static_cast<int32_t>(std::trunc(RenderedLongSide * ratio + 0.5));
  else
    height = static_cast<int32_t>(std::trunc(RenderedLongSide / ratio + 0.5));
  // A sliver of a frame still gives a picture one pixel across.
  width = std::max(width, 1);
  height = std::max(height, 1);
  // Pixels per metre: 100000 hundredths of a millimetre per metre divided by the frame width,
  // times the pixel width. A frame 20000 across rendered at 1000 pixels gives 100000 / 20000 *
  // 1000 = 5000.
  resolution = static_cast<int32_t>(std::trunc(100000.0 / frameWidth_ * width + 0.5));

  uint32_t* pixels = nullptr;
  HBITMAP bitmap = CreateWorkingBitmap(width, height, resolution, &pixels);
  if (!bitmap) return nullptr;
  // The bitmap is deleted when rendering fails, so the caller gets either a rendered picture or
  // null.
  if (!metafile::RenderToPixels(*metafile_, width, height, pixels)) {
    DeleteBitmap(bitmap);
    return nullptr;
  }
  return bitmap;
}

void MetafileImporter::FrameSize(int32_t& width, int32_t& height) const {
  width = frameWidth_;
  height = frameHeight_;
}

bool ImportMetafile(const std::string& path, HBITMAP& bitmap, uint32_t*& pixels, int32_t& width,
                    int32_t& height, int32_t& resolution, std::string& error) {
  MetafileImporter importer;
  if (!importer.LoadMetafile(path, error)) return false;
  int32_t frameWidth = 0, frameHeight = 0;
  importer.FrameSize(frameWidth, frameHeight);
  // RenderMetafile also returns null for an empty frame; checking here gives this case its own
  // message instead of the memory one below.
  if (frameWidth == 0 || frameHeight == 0) {
    error = path + ": the picture's frame is empty";
    return false;
  }
  int32_t rendered = 0;
  HBITMAP result = importer.RenderMetafile(rendered);
  BitmapObject object;
  // Any render failure, including RenderToPixels returning false, is reported as a memory
  // shortage.
  if (!result || !GetBitmapObject(result, object)) {
    error = path + ": not enough memory to render the picture";
    return false;
  }
  // Outputs are written only on success, and the pixel pointer and size come from the bitmap
  // object rather than from the values computed during rendering.
  bitmap = result;
  pixels = static_cast<uint32_t*>(object.bits);
  width = object.width;
  height = object.height;
  resolution = rendered;
  return true;
}
