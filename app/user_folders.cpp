// Locations of the configuration folder and the per-engine private folder.
#include "app/user_folders.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string userConfigFolder() {
  // XDG_CONFIG_HOME is used when it is set and not empty, otherwise HOME/.config. With neither, an
  // empty string is returned.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path base;
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    base = std::filesystem::path(home) / ".config";
  }
  return (base / "Brennic" / "Kresvel").string();
}

PrivateFolder::PrivateFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const char* tmp = std::getenv("TMPDIR");
  // The base falls back from XDG_RUNTIME_DIR to TMPDIR to /tmp, and an empty value counts as
  // unset.
  std::filesystem::path base = (runtime && *runtime) ? runtime : (tmp && *tmp) ? tmp : "/tmp";
  std::string pattern = (base / "dorn-engine-XXXXXX").string();
  // mkdtemp replaces the six X's in place and creates the folder with owner-only permissions. If
  // it fails, path_ stays empty.
  if (mkdtemp(pattern.data())) path_ = pattern;
}

PrivateFolder::~PrivateFolder() {
  if (path_.empty()) return;
  std::error_code error;
  // Removes the folder and everything in it. The error_code overload reports errors instead of
  // throwing, and they are ignored.
  std::filesystem::remove_all(path_, error);
}

std::string PrivateFolder::file(const std::string& name) const {
  // If no folder was made, the result is just the name, relative to the current directory.
  return (std::filesystem::path(path_) / name).string();
}
