// A file that appears under its name only when it is complete: the bytes go to a temporary
// file in the target's folder, which is renamed over the target once everything reached the
// disk. Until then any existing file of that name stays as it was, and a file that is never
// committed leaves nothing behind. Usable for every kind of output, vector or raster.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

class AtomicFile {
 public:
  AtomicFile() = default;
  ~AtomicFile();  // removes the temporary file unless it was committed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  AtomicFile(AtomicFile&& other) noexcept;
  AtomicFile& operator=(AtomicFile&& other) noexcept;

  // Creates the temporary file beside `target`; false with a reason naming the file.
  bool Open(const std::string& target, std::string& error);
  // Appends bytes; a failure is remembered and reported by Finish or Commit.
  void Write(std::string_view bytes);
  // The open stream, for writers that need a FILE* (for example a codec library).
  FILE* Stream() const { return stream_; }
  // Flushes the data to the disk and closes the temporary file; false on any write error.
  bool Finish(std::string& error);
  // Finish (when not done yet), then replaces the target by the temporary file.
  bool Commit(std::string& error);

  const std::string& Target() const { return target_; }

 private:
  void Discard();

  std::string target_;
  std::string temporary_;
  FILE* stream_ = nullptr;
  bool finished_ = false;
  bool writeFailed_ = false;
  int writeErrno_ = 0;
};

// The folder part of a path ("." for a bare file name).
std::string FolderOf(const std::string& path);
