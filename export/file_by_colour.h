// "File by color" output: one file per colour of the tree, numbered in order of outline
// length, beside the target, plus an index text file that lists the colour of each file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/atomic_file.h"
#include "export/export_source.h"

// Writes one complete file into `file` holding only the regions of `colour`.
using WriteColourFile =
    std::function<bool(AtomicFile& file, PwColour colour, std::string& error)>;

// For a target "folder/drawing.ext" writes "folder/drawing.txt" and "folder/drawingN.ext" for
// the N-th colour by weight (a background colour left out when keepBackground is off, which
// leaves a gap in the numbers). `formatName` ("dxf", "wmf") appears in the index header.
// All files replace existing ones only when every one of them was written; on failure none
// is changed and the reason is in `error`.
bool WriteFileByColour(const ExportSource& source, std::string_view formatName,
                       bool keepBackground, const WriteColourFile& writeOne,
                       std::string& error);

// The index line of one file: red, green, blue right-aligned in three columns, then its name.
std::string IndexLine(PwColour colour, const std::string& fileName);
