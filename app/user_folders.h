// Where the engine keeps its files on disk: the user's configuration folder for "last.stg" and
// a private folder per engine for the step snapshot and switch files.
#pragma once

#include <string>

// $XDG_CONFIG_HOME/Brennic/Kresvel, else $HOME/.config/Brennic/Kresvel; created on demand by
// the writers. "" when neither variable is set.
std::string userConfigFolder();

// A folder made for one running engine and removed with everything in it when the object
// ends, so that two running copies never share snapshot files.
class PrivateFolder {
 public:
  PrivateFolder();
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  // The folder's path, "" when it could not be made.
  const std::string& path() const { return path_; }
  // `name` inside the folder.
  std::string file(const std::string& name) const;

 private:
  std::string path_;
};
