// The reason for the last failure on this thread, behind ferrow_lastError.
#pragma once

#include <string>

// Records `reason` (or clears it with "") and returns false, for `return Fail(...)`.
bool Fail(const std::string& reason);
void ClearLastError();
