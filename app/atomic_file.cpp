// Temporary-file-and-rename writing of whole files.
#include "app/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace {

// Creates an empty, uniquely named file beside `path` and returns its name ("" on failure).
std::string makeTemporaryBeside(const std::string& path) {
  std::filesystem::path target(path);
  std::filesystem::path folder = target.parent_path();
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = mkstemp(pattern.data());
  if (fd < 0) return {};
  close(fd);
  return pattern;
}

bool syncFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

}  // namespace

bool replaceFileVia(const std::string& path,
                    const std::function<bool(const std::string& temporaryPath)>& write) {
  if (path.empty()) return false;
  const std::string temporary = makeTemporaryBeside(path);
  if (temporary.empty()) return false;
  bool ok = write(temporary) && syncFile(temporary);
  if (ok) {
    // mkstemp makes the file private; give it the old file's permissions, or the usual ones.
    struct stat old {};
    chmod(temporary.c_str(), stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
    ok = std::rename(temporary.c_str(), path.c_str()) == 0;
  }
  if (!ok) std::remove(temporary.c_str());
  return ok;
}

bool writeFileAtomically(const std::string& path, const void* data, size_t size) {
  return replaceFileVia(path, [&](const std::string& temporary) {
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(data, 1, size, file) == size;
    ok = (std::fclose(file) == 0) && ok;
    return ok;
  });
}
