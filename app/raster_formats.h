// One adapter per raster format between its reader/writer library and the engine's forms.
#pragma once

#include <cstdint>
#include <string>

#include "app/raster_files.h"

bool loadJpegRaster(const std::string& path, LoadedRaster& out, std::string& error);
bool loadPngRaster(const std::string& path, LoadedRaster& out, std::string& error);
bool loadMetafileRaster(const std::string& path, LoadedRaster& out, std::string& error);
int64_t probeBmpPixels(const std::string& path);
int64_t probeJpegPixels(const std::string& path);
int64_t probePngPixels(const std::string& path);
