// Reading JPEG files into a packed RGB buffer, top row first.
#include <cerrno>
#include <cstring>
#include <new>

#include "imageio/bmp/image_limits.h"
#include "imageio/jpeg/jpeg_error.h"
#include "imageio/jpeg/jpeg_file.h"

// libjpeg reports errors by jumping back to a jump point. The functions that set one hold only
// plain data, so the jump skips no destructor; the decompressor and the file belong to the caller.
namespace {

// Pixels per metre from the JFIF density. Units 0 (aspect ratio only) and 1 (dots per inch) are
// read as dots per inch, 2 as dots per centimetre.
int32_t DensityToResolution(const jpeg_decompress_struct& cinfo) {
  if (cinfo.density_unit == 2) return int32_t{cinfo.X_density} * 100;
  const int density = cinfo.X_density == 0 ? 300 : cinfo.X_density;
  return static_cast<int32_t>(density * 2834 / 72.0 + 0.5);
}

bool ReadHeader(jpeg_decompress_struct* cinfo, JpegErrorManager* errors, FILE* file) {
  if (setjmp(errors->jump)) return false;
  jpeg_create_decompress(cinfo);
  jpeg_stdio_src(cinfo, file);
  jpeg_read_header(cinfo, TRUE);
  // CMYK comes out as CMYK (YCCK is converted to it) and is turned into RGB row by row.
  if (cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK) {
    cinfo->out_color_space = JCS_CMYK;
  }
  jpeg_calc_output_dimensions(cinfo);
  return true;
}

// One CMYK sample set to RGB. Adobe files store the inks inverted (255 = no ink).
void CmykToRgb(const JSAMPLE* in, uint8_t* out, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 3) {
    const unsigned k = inverted ? in[3] : 255 - in[3];
    for (int c = 0; c < 3; ++c) {
      const unsigned ink = inverted ? in[c] : 255 - in[c];
      out[c] = static_cast<uint8_t>((ink * k + 127) / 255);
    }
  }
}

void CopyRow(const jpeg_decompress_struct& cinfo, const JSAMPLE* in, uint8_t* out) {
  const JDIMENSION width = cinfo.output_width;
  if (cinfo.output_components == 3) {
    std::memcpy(out, in, size_t{width} * 3);
  } else if (cinfo.output_components == 1) {
    for (JDIMENSION x = 0; x < width; ++x) out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = in[x];
  } else {
    CmykToRgb(in, out, width, cinfo.saw_Adobe_marker);
  }
}

// Appends each decoded row to `rgb`, whose capacity already holds the whole picture: memory is
// touched only as rows arrive, so a small file that claims a huge picture fails cheaply.
bool ReadRows(jpeg_decompress_struct* cinfo, JpegErrorManager* errors, std::vector<uint8_t>* rgb) {
  if (setjmp(errors->jump)) return false;
  jpeg_start_decompress(cinfo);
  const int components = cinfo->output_components;
  if (components != 1 && components != 3 && components != 4) {
    std::snprintf(errors->message, sizeof errors->message,
                  "unsupported colour layout of %d components", components);
    return false;
  }
  JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                               cinfo->output_width * components, 1);
  const size_t stride = size_t{cinfo->output_width} * 3;
  while (cinfo->output_scanline < cinfo->output_height) {
    if (jpeg_read_scanlines(cinfo, row, 1) != 1) {
      std::snprintf(errors->message, sizeof errors->message, "cannot decode row %u",
                    cinfo->output_scanline);
      return false;
    }
    rgb->resize(rgb->size() + stride);
    CopyRow(*cinfo, row[0], rgb->data() + rgb->size() - stride);
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

}  // namespace

bool ReadJpegFile(const std::string& path, int32_t& width, int32_t& height, int32_t& resolution,
                  bool sizeOnly, std::vector<uint8_t>& rgb, std::string& error) {
  width = height = 0;
  rgb.clear();
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = path + ": cannot open: " + std::strerror(errno);
    return false;
  }
  JpegErrorManager errors;
  jpeg_decompress_struct cinfo{};
  cinfo.err = InitJpegErrors(errors);
  std::string reason;
  bool ok = ReadHeader(&cinfo, &errors, file);
  if (!ok) reason = errors.message;
  ok = ok && CheckImageSize(cinfo.output_width, cinfo.output_height, reason);
  if (ok && !sizeOnly) {
    try {
      rgb.reserve(size_t{cinfo.output_width} * cinfo.output_height * 3);
      ok = ReadRows(&cinfo, &errors, &rgb);
      if (!ok) reason = errors.message;
    } catch (const std::bad_alloc&) {
      ok = false;
      reason = "not enough memory for the image";
    }
  }
  if (ok) {
    width = static_cast<int32_t>(cinfo.output_width);
    height = static_cast<int32_t>(cinfo.output_height);
    resolution = DensityToResolution(cinfo);
  } else {
    rgb.clear();
    rgb.shrink_to_fit();
    error = path + ": " + reason;
  }
  jpeg_destroy_decompress(&cinfo);
  std::fclose(file);
  return ok;
}
