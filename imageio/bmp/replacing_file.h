// Writing a file so that a failed save never damages what was there: the bytes go to a fresh
// temporary file in the target's folder, which replaces the target only once it is complete.
#pragma once

#include <cstdio>
#include <string>

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  // An uncommitted temporary file is closed and removed.
  ~ReplacingFile();

  // Creates the temporary file beside `path`; false with the reason in `error`.
  bool open(const std::string& path, std::string& error);
  // The stream to write to (null before a successful open).
  FILE* stream() const { return file_; }
  // Flushes, closes and renames the temporary file over the target. False with the reason when
  // any write failed or the rename did not happen; the target is then untouched.
  bool commit(std::string& error);

 private:
  void discard();

  FILE* file_ = nullptr;
  std::string path_;
  std::string temporary_;
};
