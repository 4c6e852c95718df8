// The processing parameters and output options: one 120-byte record stored byte for byte in
// ".stg" files, with its defaults, the four derived values and file read/write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Every field sits at its natural alignment, so the record needs no packing; the assertions
// below pin the layout of the file format.
struct CProcessSettings {
  uint8_t header[4];            // "LdE\0" when written; not interpreted on reading
  int32_t reserved0;
  int32_t edgeSensitivity;      // 1..100
  int32_t edgeThreshold;        // derived from edgeSensitivity
  int32_t shapingParameter;
  int32_t colourTolerance;      // 0..100
  int32_t paletteTolerance;     // derived from colourTolerance
  int32_t optimize;             // 0 or 1: the palette search decides the colour count
  int32_t maxColours;           // 1..256
  int32_t speckleTolerance;     // 0..100
  int32_t speckleSize;          // derived from speckleTolerance, in pixels
  int32_t cleanupTolerance;     // 1..100
  int32_t cleanupDistance;      // derived from cleanupTolerance
  int32_t reserved1[3];
  double bezierTolerance;       // lattice units
  uint8_t autoShape;
  uint8_t autoReduce;
  uint8_t autoCleanup;
  uint8_t autoVectorise;
  uint8_t reserved2;
  uint8_t padding0[3];
  int32_t dxfVersion;
  int32_t dxfUnits;
  uint8_t dxfKeepBackground;
  uint8_t dxfFileByColour;
  uint8_t padding1[2];
  uint8_t aiKeepBackground;
  uint8_t aiNoColour;
  uint8_t padding2[2];
  int32_t aiLineWidth;
  uint8_t wmfKeepBackground;
  uint8_t wmfNoColour;
  uint8_t wmfFileByColour;
  uint8_t padding3;
  int32_t wmfLineWidth;
  uint8_t emfKeepBackground;
  uint8_t emfNoColour;
  uint8_t padding4[2];
  int32_t emfLineWidth;
  int32_t reserved3;

  // A record with the defaults and the derived values computed from them.
  CProcessSettings();

  // Every field with a default takes it; the derived values keep their contents.
  void setDefaults();
  // Edge threshold, palette tolerance, speckle size and cleanup distance from their parameters.
  void recomputeDerived();

  // Creates or truncates `path` and writes the 120 bytes; false when it cannot be written.
  bool writeToFile(const std::string& path) const;
  // Sets the defaults, then reads up to 120 bytes over the record (the header excepted).
  // False when the file cannot be opened (the record then holds the defaults).
  bool readFromFile(const std::string& path);
};
static_assert(sizeof(CProcessSettings) == 120);
static_assert(offsetof(CProcessSettings, bezierTolerance) == 64);
static_assert(offsetof(CProcessSettings, autoShape) == 72);
static_assert(offsetof(CProcessSettings, dxfVersion) == 80);
static_assert(offsetof(CProcessSettings, aiLineWidth) == 96);
static_assert(offsetof(CProcessSettings, emfLineWidth) == 112);
static_assert(sizeof(double) == 8);

// trunc(fullScale * (parameter / 100.0)) in double precision.
int32_t derivedValue(int32_t parameter, int32_t fullScale);

// `path` with its extension replaced by ".stg" unless it already is ".stg" (any case).
std::string withStgExtension(const std::string& path);
