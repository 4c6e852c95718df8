// Saving the outline tree in a vector format chosen by the file's extension.
#pragma once

#include <string>

class CImageProcessor;

// .svg .ai .dxf .wmf .emf .psp
bool isVectorExtension(const std::string& extension);
// .bmp .jpg .jpeg .png
bool isRasterExtension(const std::string& extension);

// Writes the document's outline tree to `path` in the format of `extension` (lowered, with its
// dot). False with `error` naming the file and the cause.
bool saveVectorFile(const CImageProcessor& document, const std::string& path,
                    const std::string& extension, std::string& error);
