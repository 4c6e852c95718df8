// Writing a file so that a failure never leaves it half written: the new content goes to a
// temporary file beside it, which replaces the old file only once it is complete.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Calls write(temporaryPath); when it succeeds and the data reached the disk, renames the
// temporary file over `path`. On any failure the temporary file is removed and `path` is
// left as it was. The temporary file lies in the same folder, so the rename is atomic.
bool replaceFileVia(const std::string& path,
                    const std::function<bool(const std::string& temporaryPath)>& write);

// replaceFileVia with a writer that stores `size` bytes of `data`.
bool writeFileAtomically(const std::string& path, const void* data, size_t size);
