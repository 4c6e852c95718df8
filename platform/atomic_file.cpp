// Temporary file, flush, fsync and rename: the steps that make a save all or nothing.
#include "platform/atomic_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

std::string ErrnoText(int code) { return std::strerror(code); }

// The process umask, read without changing it (other threads may be creating files).
mode_t CurrentUmask() {
  // Scans the status file for the key "Umask:" and reads the next word as octal; without the file
  // or key it falls back to 022, which gives new files 0644.
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "Umask:") {
      std::string octal;
      status >> octal;
      return static_cast<mode_t>(std::strtoul(octal.c_str(), nullptr, 8));
    }
  }
  return 022;
}

// The mode the finished file gets: that of the file it replaces, else what a plain create gives.
mode_t ModeForTarget(const std::string& target) {
  struct stat existing;
  if (stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits; a missing target or a non-regular one gets the plain create mode.
    return existing.st_mode & 07777;
  }
  return 0666 & ~CurrentUmask();
}

}  // namespace

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

AtomicFile::~AtomicFile() { Discard(); }

AtomicFile::AtomicFile(AtomicFile&& other) noexcept { *this = std::move(other); }

// Discards this object's own temporary file first; clearing other.temporary_ keeps the moved-from
// destructor from unlinking the file now held here.
AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
  if (this != &other) {
    Discard();
    target_ = std::move(other.target_);
    temporary_ = std::move(other.temporary_);
    stream_ = std::exchange(other.stream_, nullptr);
    finished_ = other.finished_;
    writeFailed_ = other.writeFailed_;
    writeErrno_ = other.writeErrno_;
    other.temporary_.clear();
  }
  return *this;
}

void AtomicFile::Discard() {
  if (stream_) std::fclose(std::exchange(stream_, nullptr));
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

bool AtomicFile::Open(const std::string& target, std::string& error) {
  Discard();
  target_ = target;
  finished_ = false;
  writeFailed_ = false;
  size_t slash = target.rfind('/');
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (name.empty()) {
    error = "cannot write " + Quoted(target) + ": the path names a folder, not a file";
    return false;
  }
  // Creating the temporary file in the target's folder keeps the later rename on one file system;
  // the leading dot hides it from plain listings.
  std::string pattern = FolderOf(target) + "/." + name + ".XXXXXX";
  int fd = mkstemp(pattern.data());
  if (fd < 0) {
    error = "cannot create a file in the folder of " + Quoted(target) + ": " + ErrnoText(errno);
    return false;
  }
  temporary_ = pattern;
  // mkstemp creates the file with mode 0600, so it gets the mode the target will end up with
  // before any byte is written.
  fchmod(fd, ModeForTarget(target));
  stream_ = fdopen(fd, "wb");
  if (!stream_) {
    error = "cannot write " + Quoted(target) + ": " + ErrnoText(errno);
    // fdopen failed, so no stream owns the descriptor and it is closed here; Discard then removes
    // the temporary file.
    close(fd);
    Discard();
    return false;
  }
  return true;
}

void AtomicFile::Write(std::string_view bytes) {
  if (!stream_ || writeFailed_ || bytes.empty()) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) {
    writeFailed_ = true;
    writeErrno_ = errno;
  }
}

bool AtomicFile::Finish(std::string& error) {
  if (finished_) return true;
  if (!stream_) {
    error = "cannot write " + Quoted(target_) + ": the file is not open";
    return false;
  }
  // Each step runs only while no error is recorded, so writeErrno_ holds the first failure, while
  // fclose runs either way to release the stream.
  if (!writeFailed_ && std::fflush(stream_) != 0) {
    writeFailed_ = true;
    writeErrno_ = errno;
  }
  if (!writeFailed_ && fsync(fileno(stream_)) != 0) {
    writeFailed_ = true;
    writeErrno_ = errno;
  }
  int closed = std::fclose(std::exchange(stream_, nullptr));
  if (!writeFailed_ && closed != 0) {
    writeFailed_ = true;
    writeErrno_ = errno;
  }
  if (writeFailed_) {
    error = "cannot write " + Quoted(target_) + ": " + ErrnoText(writeErrno_);
    Discard();
    return false;
  }
  finished_ = true;
  return true;
}

bool AtomicFile::Commit(std::string& error) {
  if (!Finish(error)) return false;
  // Renaming replaces the target in one step; clearing temporary_ afterwards stops the destructor
  // from unlinking what is now the target.
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error = "cannot replace " + Quoted(target_) + ": " + ErrnoText(errno);
    Discard();
    return false;
  }
  temporary_.clear();
  return true;
}
