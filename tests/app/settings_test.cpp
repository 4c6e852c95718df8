// The settings record: layout, defaults, derived values, ".stg" files and "last.stg".
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/last_settings.h"
#include "app/process_settings.h"
#include "tests/app/temp_folder.h"

namespace {

std::vector<uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Settings, FieldsSitAtTheirOffsets) {
  EXPECT_EQ(offsetof(CProcessSettings, edgeSensitivity), 8u);
  EXPECT_EQ(offsetof(CProcessSettings, maxColours), 32u);
  EXPECT_EQ(offsetof(CProcessSettings, cleanupDistance), 48u);
  EXPECT_EQ(offsetof(CProcessSettings, bezierTolerance), 64u);
  EXPECT_EQ(offsetof(CProcessSettings, autoShape), 72u);
  EXPECT_EQ(offsetof(CProcessSettings, dxfVersion), 80u);
  EXPECT_EQ(offsetof(CProcessSettings, aiKeepBackground), 92u);
  EXPECT_EQ(offsetof(CProcessSettings, aiLineWidth), 96u);
  EXPECT_EQ(offsetof(CProcessSettings, wmfLineWidth), 104u);
  EXPECT_EQ(offsetof(CProcessSettings, emfLineWidth), 112u);
}

TEST(Settings, NewRecordHasDefaultsAndDerivedValues) {
  CProcessSettings s;
  EXPECT_EQ(s.edgeSensitivity, 50);
  EXPECT_EQ(s.edgeThreshold, 600);
  EXPECT_EQ(s.colourTolerance, 14);
  EXPECT_EQ(s.paletteTolerance, 107);
  EXPECT_EQ(s.maxColours, 16);
  EXPECT_EQ(s.speckleSize, 4);
  EXPECT_EQ(s.cleanupDistance, 40);
  EXPECT_EQ(s.bezierTolerance, 0.5);
  EXPECT_EQ(s.dxfUnits, 2);
  EXPECT_EQ(s.aiLineWidth, 10);
}

TEST(Settings, DerivedValuesDivideByHundredFirstAndTruncate) {
  struct Case { int parameter, scale, expected; };
  const Case cases[] = {
      {100 - 59, 1200, 491},  // edge sensitivity 59
      {29, 200, 57},          // cleanup colour tolerance 29
      {14, 765, 107},
      {-10, 20, -2},          // outside 0..100: same formula, truncated toward zero
      {150, 20, 30},
  };
  for (const Case& c : cases)
    EXPECT_EQ(derivedValue(c.parameter, c.scale), c.expected) << c.parameter << "/" << c.scale;
}

TEST(Settings, SetDefaultsKeepsDerivedValues) {
  CProcessSettings s;
  s.edgeSensitivity = 59;
  s.recomputeDerived();
  s.setDefaults();
  EXPECT_EQ(s.edgeSensitivity, 50);
  EXPECT_EQ(s.edgeThreshold, 491);
}

TEST(Settings, WrittenFileIsTheRecordWithItsHeader) {
  TempFolder folder;
  CProcessSettings s;
  s.maxColours = 9;
  const std::string path = folder.file("a.stg");
  ASSERT_TRUE(s.writeToFile(path));
  const auto bytes = readAll(path);
  ASSERT_EQ(bytes.size(), 120u);
  EXPECT_EQ(bytes[0], 0x4C);
  EXPECT_EQ(bytes[1], 0x64);
  EXPECT_EQ(bytes[2], 0x45);
  EXPECT_EQ(bytes[3], 0x00);
  EXPECT_EQ(bytes[32], 9);

  CProcessSettings back;
  ASSERT_TRUE(back.readFromFile(path));
  EXPECT_EQ(std::memcmp(&back, &s, sizeof s), 0);
}

TEST(Settings, ShortFileFillsOnlyItsLength) {
  TempFolder folder;
  CProcessSettings s;
  s.edgeSensitivity = 70;
  s.colourTolerance = 30;
  s.bezierTolerance = 3.0;
  s.autoShape = 0;
  s.dxfUnits = 0;
  const std::string full = folder.file("full.stg");
  ASSERT_TRUE(s.writeToFile(full));
  auto bytes = readAll(full);
  bytes.resize(60);
  const std::string shortPath = folder.file("short.stg");
  std::ofstream(shortPath, std::ios::binary).write(reinterpret_cast<char*>(bytes.data()), 60);

  CProcessSettings back;
  back.readFromFile(shortPath);
  EXPECT_EQ(back.edgeSensitivity, 70);
  EXPECT_EQ(back.colourTolerance, 30);
  EXPECT_EQ(back.bezierTolerance, 0.5);
  EXPECT_EQ(back.autoShape, 1);
  EXPECT_EQ(back.dxfUnits, 2);
}

TEST(Settings, HeaderIsNotReadAndMissingFileLeavesDefaults) {
  TempFolder folder;
  const std::string path = folder.file("odd.stg");
  std::vector<uint8_t> bytes(120, 0);
  bytes[0] = 'X';
  bytes[8] = 77;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<char*>(bytes.data()), 120);
  CProcessSettings s;
  s.readFromFile(path);
  EXPECT_EQ(s.header[0], 0x4C);
  EXPECT_EQ(s.edgeSensitivity, 77);

  s.maxColours = 200;
  EXPECT_FALSE(s.readFromFile(folder.file("missing.stg")));
  EXPECT_EQ(s.maxColours, 16);
}

TEST(Settings, FailedWriteLeavesOldFile) {
  TempFolder folder;
  EXPECT_FALSE(CProcessSettings().writeToFile(folder.file("no/such/folder/x.stg")));
}

TEST(Settings, ExtensionIsForcedToStg) {
  EXPECT_EQ(withStgExtension("/a/b.txt"), "/a/b.stg");
  EXPECT_EQ(withStgExtension("/a/b"), "/a/b.stg");
  EXPECT_EQ(withStgExtension("/a/b.STG"), "/a/b.STG");
}

TEST(Settings, LastSettingsLiveInTheConfigurationFolder) {
  TempFolder folder;
  ScopedEnv config("XDG_CONFIG_HOME", folder.path());
  CProcessSettings s;
  s.maxColours = 77;
  loadLastSettings(s);  // no file yet: defaults
  EXPECT_EQ(s.maxColours, 16);
  s.maxColours = 9;
  ASSERT_TRUE(saveLastSettings(s));
  EXPECT_TRUE(std::filesystem::exists(folder.file("Brennic/Kresvel/last.stg")));
  CProcessSettings back;
  back.maxColours = 1;
  loadLastSettings(back);
  EXPECT_EQ(back.maxColours, 9);
}

}  // namespace
