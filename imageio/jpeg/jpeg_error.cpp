// The jumping error manager (see jpeg_error.h).
#include "imageio/jpeg/jpeg_error.h"

#include <cstring>

#include <jerror.h>

namespace {

JpegErrorManager& Manager(j_common_ptr cinfo) {
  return *reinterpret_cast<JpegErrorManager*>(cinfo->err);
}

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  JpegErrorManager& manager = Manager(cinfo);
  manager.pub.format_message(cinfo, manager.message);
  std::longjmp(manager.jump, 1);
}

// A file cut short would otherwise decode as grey rows with only a warning: make it an error.
void EmitMessage(j_common_ptr cinfo, int level) {
  JpegErrorManager& manager = Manager(cinfo);
  if (level >= 0) return;
  ++manager.pub.num_warnings;
  if (manager.pub.msg_code == JWRN_JPEG_EOF) ErrorExit(cinfo);
}

void OutputMessage(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* InitJpegErrors(JpegErrorManager& manager) {
  jpeg_std_error(&manager.pub);
  manager.pub.error_exit = ErrorExit;
  manager.pub.emit_message = EmitMessage;
  manager.pub.output_message = OutputMessage;
  std::memset(manager.message, 0, sizeof manager.message);
  return &manager.pub;
}
