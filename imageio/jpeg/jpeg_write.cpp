// Writing JPEG files from a packed RGB buffer, in colour or in grey.
#include <algorithm>
#include <new>

#include "platform/atomic_file.h"
#include "imageio/jpeg/jpeg_error.h"
#include "imageio/jpeg/jpeg_file.h"

// As in reading, the function that sets the jump point holds only plain data.
namespace {

struct Picture {
  const uint8_t* samples;
  JDIMENSION width;
  JDIMENSION height;
  int components;  // 3: RGB, 1: grey
};

// Dots per inch for the JFIF header; the system's 0 (unknown) is written as 72.
UINT16 ResolutionToDensity(int32_t resolution) {
  if (resolution <= 0) return 72;
  const double density = std::min(resolution * 72.0 / 2834.0 + 0.5, 65535.0);
  return static_cast<UINT16>(std::max(density, 1.0));
}

bool Compress(jpeg_compress_struct* cinfo, JpegErrorManager* errors, FILE* file,
              const Picture* picture, int quality, int32_t resolution) {
  if (setjmp(errors->jump)) return false;
  jpeg_create_compress(cinfo);
  jpeg_stdio_dest(cinfo, file);
  cinfo->image_width = picture->width;
  cinfo->image_height = picture->height;
  cinfo->input_components = picture->components;
  cinfo->in_color_space = picture->components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, quality, TRUE);
  // Dots per inch, so that other programs see the resolution too.
  cinfo->density_unit = 1;
  cinfo->X_density = cinfo->Y_density = ResolutionToDensity(resolution);
  jpeg_start_compress(cinfo, TRUE);
  const size_t stride = size_t{picture->width} * picture->components;
  while (cinfo->next_scanline < cinfo->image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(picture->samples + cinfo->next_scanline * stride);
    jpeg_write_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_compress(cinfo);
  return true;
}

// grey = trunc(0.299 red + 0.587 green + 0.114 blue) for every pixel.
void ToGrey(const uint8_t* rgb, size_t count, uint8_t* grey) {
  for (size_t i = 0; i < count; ++i, rgb += 3) {
    grey[i] = static_cast<uint8_t>(0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]);
  }
}

}  // namespace

bool WriteJpegFile(const std::string& path, const uint8_t* rgb, int32_t width, int32_t height,
                   bool colour, int quality, int32_t resolution, std::string& error) {
  if (!rgb || width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION ||
      height > JPEG_MAX_DIMENSION) {
    error = path + ": no image of a size JPEG can hold (" + std::to_string(width) + " x " +
            std::to_string(height) + ")";
    return false;
  }
  Picture picture{rgb, JDIMENSION(width), JDIMENSION(height), colour ? 3 : 1};
  std::vector<uint8_t> grey;
  if (!colour) {
    try {
      grey.resize(size_t(width) * size_t(height));
    } catch (const std::bad_alloc&) {
      error = path + ": not enough memory for the grey image";
      return false;
    }
    ToGrey(rgb, grey.size(), grey.data());
    picture.samples = grey.data();
  }
  AtomicFile file;
  if (!file.Open(path, error)) return false;
  JpegErrorManager errors;
  jpeg_compress_struct cinfo{};
  cinfo.err = InitJpegErrors(errors);
  const bool compressed =
      Compress(&cinfo, &errors, file.Stream(), &picture, std::clamp(quality, 1, 100), resolution);
  jpeg_destroy_compress(&cinfo);
  if (!compressed) {
    error = path + ": " + errors.message;
    return false;
  }
  return file.Commit(error);
}
