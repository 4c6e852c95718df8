// Per-thread storage of the last failure's reason.
#include "ferrow/last_error.h"

#include "ferrow/ferrow.h"

namespace {
thread_local std::string lastError;
}

bool Fail(const std::string& reason) {
  lastError = reason;
  return false;
}

void ClearLastError() { lastError.clear(); }

const char* ferrow_lastError(void) { return lastError.c_str(); }
