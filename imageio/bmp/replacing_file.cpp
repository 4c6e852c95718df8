// Temporary-file-then-rename writing (see replacing_file.h).
#include "imageio/bmp/replacing_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A name no other writer in this or another process uses at the same time.
std::string TemporaryName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".part-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

std::string Reason(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

ReplacingFile::~ReplacingFile() { discard(); }

bool ReplacingFile::open(const std::string& path, std::string& error) {
  discard();
  path_ = path;
  temporary_ = TemporaryName(path);
  // 0666 less the umask, as for any new file; O_EXCL so that nothing existing is reused.
  const int fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = Reason("cannot create", path);
    temporary_.clear();
    return false;
  }
  file_ = fdopen(fd, "wb");
  if (!file_) {
    error = Reason("cannot write", path);
    ::close(fd);
    ::unlink(temporary_.c_str());
    temporary_.clear();
    return false;
  }
  return true;
}

bool ReplacingFile::commit(std::string& error) {
  if (!file_) {
    error = "no file open for " + path_;
    return false;
  }
  // A flush or close error means bytes were lost (a full disk, a quota): keep the old target.
  const bool written = !std::ferror(file_) && std::fflush(file_) == 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!written || !closed) {
    error = Reason("cannot write", path_);
    discard();
    return false;
  }
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    error = Reason("cannot replace", path_);
    discard();
    return false;
  }
  temporary_.clear();
  return true;
}

void ReplacingFile::discard() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}
