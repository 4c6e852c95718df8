// libjpeg's error manager extended with a jump buffer: any error, and a file that ends too early,
// jumps back to the caller's jump point with libjpeg's message kept for the caller. Warnings
// about damaged but readable data are not printed and do not fail the call.
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

struct JpegErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Sets up `manager` and returns the pointer to store in a libjpeg object's `err` field.
jpeg_error_mgr* InitJpegErrors(JpegErrorManager& manager);
