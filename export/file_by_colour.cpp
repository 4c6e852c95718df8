// The "File by color" run: collect and sort the colours, write every colour file and the
// index to temporary files, then put them all in place.
#include "export/file_by_colour.h"

#include <vector>

#include "export/colour_table.h"
#include "export/number_text.h"

namespace {

struct TargetParts {
  std::string folder;     // with a trailing slash, or empty for a bare name
  std::string baseName;   // file name without extension
  std::string extension;  // with its dot, or empty
};

// Only '/' separates folders. A dot at the name's start does not begin an extension, so "a/.cfg"
// gives base ".cfg" and no extension, while "dir/draw.v1.dxf" gives folder "dir/", base "draw.v1"
// and extension ".dxf".
TargetParts SplitTarget(const std::string& path) {
  TargetParts parts;
  size_t slash = path.rfind('/');
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  parts.folder = path.substr(0, nameStart);
  std::string name = path.substr(nameStart);
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) dot = name.size();
  parts.baseName = name.substr(0, dot);
  parts.extension = name.substr(dot);
  return parts;
}

std::string IndexHeader(std::string_view formatName) {
  std::string header = "        This file supports \"File by color\" output in ";
  header += formatName;
  header += " format. \r\n";
  header += "Each line contains a color in RGB format and ";
  header += "the name of the file containing outlines of that color shapes.\r\n\r\n";
  header += "red      green      blue      \r\n\r\n";
  return header;
}

}  // namespace

// Each channel is padded to three characters, so red 5 becomes "  5"; lines end in CR LF like the
// header.
std::string IndexLine(PwColour colour, const std::string& fileName) {
  std::string line;
  AppendIntPadded(line, colour.red, 3);
  line += "       ";
  AppendIntPadded(line, colour.green, 3);
  line += "       ";
  AppendIntPadded(line, colour.blue, 3);
  line += "        " + fileName + "\r\n";
  return line;
}

bool WriteFileByColour(const ExportSource& source, std::string_view formatName,
                       bool keepBackground, const WriteColourFile& writeOne,
                       std::string& error) {
  ColourTable table;
  // A false return from CollectColours is reported as a missing tree.
  if (!CollectColours(source.tree, table)) {
    error = "there is no outline tree to export";
    return false;
  }
  TargetParts parts = SplitTarget(source.targetPath);
  AtomicFile index;
  if (!index.Open(parts.folder + parts.baseName + ".txt", error)) return false;
  index.Write(IndexHeader(formatName));
  // The index is already open with its header when an empty table is rejected; returning
  // uncommitted leaves any existing index in place.
  if (table.Count() == 0) {
    error = "the drawing has no coloured regions, so there is no file to write per colour";
    return false;
  }
  std::vector<AtomicFile> colourFiles;
  for (int i = 0; i < table.Count(); ++i) {
    PwColour colour = table.Colour(i);
    if (!keepBackground && SameColour(colour, source.backgroundColour)) continue;
    // The number is the table position plus one, not a count of written files, so a skipped
    // background leaves a gap: base "drawing", extension ".dxf" and i = 1 give "drawing2.dxf".
    std::string fileName = parts.baseName + std::to_string(i + 1) + parts.extension;
    AtomicFile& file = colourFiles.emplace_back();
    if (!file.Open(parts.folder + fileName, error) || !writeOne(file, colour, error) ||
        !file.Finish(error)) {
      return false;
    }
    index.Write(IndexLine(colour, fileName));
  }
  // Commits begin only after every file has been finished, so a failure in the loop replaces
  // nothing; the index is put in place last.
  if (!index.Finish(error)) return false;
  for (AtomicFile& file : colourFiles) {
    if (!file.Commit(error)) return false;
  }
  return index.Commit(error);
}
