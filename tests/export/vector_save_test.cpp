// Saving by extension: the format table, bad input, unwritable targets and write errors that
// must leave an existing file untouched, locale independence and the default resolution.
#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

#include "export/number_text.h"
#include "export/vector_save.h"
#include "test_support.h"

namespace {

// A small drawing with curves, a hole and fractional coordinates.
struct Drawing {
  // The 30 by 20 tree shared by most tests here; the first rectangle covers every pixel of it, so
  // the saved drawing has no bare ground.
  TestTree tree{30, 20};
  Drawing() {
    // The second rectangle is added under the first, so it sits nested inside it in the tree; it
    // is the drawing's hole.
    PwCtree* outer = tree.AddRectangle(tree.Root(), Rgb(10, 20, 30), 0, 0, 30, 20);
    tree.AddRectangle(outer, Rgb(250, 128, 3), 3, 4, 17, 15);
    // Three corners give 3 * 3 + 1 = 10 points; values such as 3.25 and 9.125 are exact binary
    // fractions, so they reach the writers' number formatting unrounded.
    tree.Add(tree.Root(), Rgb(0, 90, 0), StraightBezier({{2.5, 3.25}, {9.125, 4}, {5, 11.75}}));
    // Flip must come after every AddRectangle, as TestTree requires.
    tree.Flip();
  }
};

// One extension per writer SaveVector knows; tests that must hold for every format loop over this
// list.
const char* const Extensions[] = {".ai", ".dxf", ".svg", ".wmf", ".emf", ".psp"};

// Every save passes TemplateFolder(), which the .ai writer needs for its Illustrator templates;
// the flavour only matters for .ai and defaults to Rgb.
bool Save(const std::string& path, const ExportSource& source, std::string& error,
          AiFlavour flavour = AiFlavour::Rgb) {
  VectorSaveOptions options;
  options.aiFlavour = flavour;
  options.templateFolder = TemplateFolder();
  return SaveVector(path, source, options, error);
}

}  // namespace

TEST(VectorSave, ExtensionTable) {
  // Matching ignores letter case and looks only at the file name, so a dot in a folder name such
  // as "dir.x" does not hide the real extension.
  for (const char* path : {"a.ai", "B.DXF", "dir.x/c.Svg", "d.wmf", "e.EMF", "f.Psp"}) {
    EXPECT_TRUE(IsVectorFormat(path)) << path;
  }
  // "dir.dxf/a" has its extension on the folder, "a.dxf.bak" ends in .bak, and ".svgx" only starts
  // like a known extension, so none of them counts.
  for (const char* path : {"a.bmp", "a", "dir.dxf/a", "a.dxf.bak", ".svgx"}) {
    EXPECT_FALSE(IsVectorFormat(path)) << path;
  }
  Drawing drawing;
  ScratchFolder folder;
  std::string error;
  // An unknown extension is refused before any file is created, which the empty folder confirms.
  EXPECT_FALSE(Save(folder.Path("x.png"), drawing.tree.Source(""), error));
  EXPECT_NE(error.find("unexpected file type"), std::string::npos) << error;
  EXPECT_TRUE(folder.Names().empty());
}

TEST(VectorSave, EachFormatWritesItsOwnKind) {
  Drawing drawing;
  ScratchFolder folder;
  const struct {
    const char* name;
    AiFlavour flavour;
    const char* start;
  } cases[] = {{"d.AI", AiFlavour::Cmyk, "%!PS-Adobe-3.0"},
               {"d.ai", AiFlavour::Rgb, "%!PS-Adobe-3.0"},
               {"d.dxf", AiFlavour::Rgb, "  0\r\nSECTION"},
               {"d.svg", AiFlavour::Rgb, "<?xml"}};
  for (const auto& c : cases) {
    std::string error;
    ASSERT_TRUE(Save(folder.Path(c.name), drawing.tree.Source(""), error, c.flavour)) << error;
    // rfind with position 0 can only match at the start, so this checks that the file begins with
    // the expected text.
    EXPECT_EQ(ReadFile(folder.Path(c.name)).rfind(c.start, 0), 0u) << c.name;
  }
  std::string cmyk = ReadFile(folder.Path("d.AI"));
  // The CMYK file has a line ending in the k colour operator and the RGB file a line ending in Xa,
  // so the flavour really reaches the output.
  EXPECT_NE(cmyk.find(" k\r\n"), std::string::npos);
  EXPECT_NE(ReadFile(folder.Path("d.ai")).find("  Xa\r\n"), std::string::npos);
}

TEST(VectorSave, BadInputIsRefusedWithAReason) {
  Drawing drawing;
  ScratchFolder folder;
  struct Case {
    const char* name;
    const PwCtree* tree;
    int32_t width, height;
    const char* reason;
  };
  const Case cases[] = {{"no tree", nullptr, 30, 20, "no outline tree"},
                        {"zero width", drawing.tree.Root(), 0, 20, "not a valid size"},
                        {"negative height", drawing.tree.Root(), 30, -2, "not a valid size"}};
  for (const Case& c : cases) {
    for (const char* extension : Extensions) {
      SCOPED_TRACE(std::string(c.name) + extension);
      ExportSource source = drawing.tree.Source("");
      // The fields are overwritten after Source(), so each case breaks exactly one thing and
      // leaves the target path alone.
      source.tree = c.tree;
      source.width = c.width;
      source.height = c.height;
      std::string error;
      EXPECT_FALSE(Save(folder.Path(std::string("bad") + extension), source, error));
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
  }
  // No refusal, for any format, may leave a file behind.
  EXPECT_TRUE(folder.Names().empty());
}

TEST(VectorSave, DamagedRecordsAreWrittenAsFarAsTheyAreDrawable) {
  // Negative counts (trace-builder markers), a count without points, counts not of the form
  // 3n + 1 and an empty root child list below a group: nothing crashes, nothing is read past
  // the end of a point array, and the sound records are written.
  TestTree tree(10, 10);
  // Add with no points, then pointCount replaced by a marker; the record has no point array at
  // all.
  tree.Add(tree.Root(), Rgb(1, 1, 1), {})->pointCount = MovedMark;
  // A count of 7 with no points behind it: a writer trusting the count would read past the end.
  tree.Add(tree.Root(), Rgb(2, 2, 2), {})->pointCount = 7;
  // Three and five points are not of the form 3n + 1.
  tree.Add(tree.Root(), Rgb(3, 3, 3), {{1, 1}, {2, 2}, {3, 3}});
  tree.Add(tree.Root(), Rgb(4, 4, 4), {{1, 1}, {2, 1}, {2, 2}, {1, 1}, {5, 5}});
  PwCtree* withMarker = tree.Add(tree.Root(), Rgb(5, 5, 5), {{1, 1}, {2, 1}, {2, 2}, {1, 1}});
  // Four points would be drawable, but the marker overwrites the count, so the points must not be
  // used.
  withMarker->pointCount = DiscardMark;
  appendChild(tree.Root());  // an empty group record
  ScratchFolder folder;
  for (const char* extension : Extensions) {
    SCOPED_TRACE(extension);
    std::string error;
    EXPECT_TRUE(Save(folder.Path(std::string("d") + extension), tree.Source(""), error)) << error;
  }
  std::string svg = ReadFile(folder.Path("d.svg"));
  // These counts fix exactly how much of the tree is drawn, so a change in which damaged records
  // are skipped shows up here.
  EXPECT_EQ(CountOf(svg, "<path"), 2);
  EXPECT_EQ(CountOf(svg, " C"), 1);
  EXPECT_EQ(CountOf(ReadFile(folder.Path("d.dxf")), "LINE\r\n"), 2 + 4);
}

TEST(VectorSave, EmptyTreeGivesAnEmptyDrawing) {
  TestTree tree(8, 8);
  ScratchFolder folder;
  for (const char* extension : Extensions) {
    std::string error;
    EXPECT_TRUE(Save(folder.Path(std::string("e") + extension), tree.Source(""), error)) << error;
  }
  // Even an empty tree must give a file of each kind; " m" is the AI move-to, so no outline is
  // started.
  EXPECT_EQ(CountOf(ReadFile(folder.Path("e.ai")), " m\r\n"), 0);
  EXPECT_EQ(CountOf(ReadFile(folder.Path("e.dxf")), "LINE"), 0);
  EXPECT_EQ(CountOf(ReadFile(folder.Path("e.svg")), "<path"), 0);
}

TEST(VectorSave, UnwritableTargetsFailWithTheFileNamed) {
  Drawing drawing;
  ScratchFolder folder;
  for (const char* extension : Extensions) {
    // One target lies in a folder that does not exist; the other lies under /proc, where Linux
    // does not allow creating a file.
    for (std::string path : {folder.Path("missing/x"), std::string("/proc/x")}) {
      path += extension;
      SCOPED_TRACE(path);
      std::string error;
      EXPECT_FALSE(Save(path, drawing.tree.Source(""), error));
      // The error must name the full path, extension included.
      EXPECT_NE(error.find(path), std::string::npos) << error;
    }
  }
}

TEST(VectorSave, WriteErrorKeepsTheExistingFileAndLeavesNoTemporary) {
  // A file size limit makes every write past 64 bytes fail, as a full disk would.
  Drawing drawing;
  ScratchFolder folder;
  // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the test
  // process.
  std::signal(SIGXFSZ, SIG_IGN);
  for (const char* extension : Extensions) {
    SCOPED_TRACE(extension);
    const std::string path = folder.Path(std::string("keep") + extension);
    // The old content is written before the limit is set, so its 24 bytes are never cut short.
    WriteFile(path, "the drawing saved before");
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    limit.rlim_cur = 64;
    // The limit holds only during the save and is restored before the checks, so reading the file
    // back and gtest's own output are not affected.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    bool ok = Save(path, drawing.tree.Source(""), error);
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(ReadFile(path), "the drawing saved before");
  }
  // Names() is sorted; only the six original files are left, so no save leaves its temporary file
  // behind.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"keep.ai", "keep.dxf", "keep.emf", "keep.psp",
                                                      "keep.svg", "keep.wmf"}));
}

TEST(VectorSave, ReplacesAnExistingFileKeepingItsPermissions) {
  Drawing drawing;
  ScratchFolder folder;
  const std::string path = folder.Path("perm.dxf");
  WriteFile(path, "old");
  // 0640 differs from the usual default for new files, so a save that wrote a new file without
  // copying the mode would fail this check.
  std::filesystem::permissions(path, std::filesystem::perms(0640));
  std::string error;
  ASSERT_TRUE(Save(path, drawing.tree.Source(""), error)) << error;
  EXPECT_NE(ReadFile(path), "old");
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
}

TEST(VectorSave, ResolutionBelowOneMeansSeventyTwoDotsPerInch) {
  Drawing drawing;
  ScratchFolder folder;
  for (const char* extension : {".ai", ".dxf", ".wmf", ".emf"}) {
    for (int32_t resolution : {0, -5}) {
      SCOPED_TRACE(std::string(extension) + std::to_string(resolution));
      ExportSource source = drawing.tree.Source("");
      std::string error;
      // The reference keeps the resolution Source() fills in; 2834 per metre, as in the file name,
      // is 72 per inch truncated (72 / 0.0254 ≈ 2834.6).
      ASSERT_TRUE(Save(folder.Path(std::string("r2834") + extension), source, error));
      source.resolution = resolution;
      ASSERT_TRUE(Save(folder.Path(std::string("r") + extension), source, error));
      EXPECT_EQ(ReadFile(folder.Path(std::string("r") + extension)),
                ReadFile(folder.Path(std::string("r2834") + extension)));
    }
  }
}

TEST(VectorSave, DecimalCommaLocaleWritesTheSameBytes) {
  Drawing drawing;
  ScratchFolder folder;
  const struct {
    const char* extension;
    AiFlavour flavour;
  } cases[] = {{".ai", AiFlavour::Cmyk}, {".ai", AiFlavour::Rgb}, {".dxf", AiFlavour::Rgb},
               {".svg", AiFlavour::Rgb}};
  std::vector<std::string> plain;
  for (const auto& c : cases) {
    std::string error;
    ASSERT_TRUE(Save(folder.Path(std::string("c") + c.extension), drawing.tree.Source(""), error,
                     c.flavour));
    plain.push_back(ReadFile(folder.Path(std::string("c") + c.extension)));
  }
  // The German locale, compiled into the build tree when the system has not generated it.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    std::string locales = folder.Path("locales");
    // Errors are not checked here; the assertion after LOCPATH decides whether the locale could be
    // made.
    RunCommand("mkdir -p " + locales + " && localedef -i de_DE -f UTF-8 " + locales +
               "/de_DE.UTF-8 2>&1");
    // LOCPATH makes the C library look for compiled locales in that folder.
    setenv("LOCPATH", locales.c_str(), 1);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr)
        << "no decimal-comma locale (install the locales package)";
  }
  char probe[16];
  // snprintf follows LC_NUMERIC, so a comma here proves the writers now run under a decimal comma.
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  EXPECT_STREQ(probe, "1,5");  // the locale really is in force
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::string error;
    ASSERT_TRUE(Save(folder.Path(std::string("g") + cases[i].extension),
                     drawing.tree.Source(""), error, cases[i].flavour));
    EXPECT_EQ(ReadFile(folder.Path(std::string("g") + cases[i].extension)), plain[i])
        << cases[i].extension;
  }
  // The C locale and LOCPATH are restored so that later tests in the same process format numbers
  // as usual.
  std::setlocale(LC_NUMERIC, "C");
  unsetenv("LOCPATH");
}

TEST(NumberText, FixedAndShortestForms) {
  const struct {
    double value;
    int decimals;
    const char* fixed;
    const char* shortest;
  } cases[] = {{-0.00001, 4, "-0.0000", "0"},     {2.5, 6, "2.500000", "2.5"},
               {1e-9, 3, "0.000", "0"},           {123.0, 3, "123.000", "123"},
               {-7.12349, 3, "-7.123", "-7.123"}, {1e20, 2, "100000000000000000000.00", "100000000000000000000"}};
  for (const auto& c : cases) {
    std::string fixed, shortest;
    AppendFixed(fixed, c.value, c.decimals);
    AppendShortest(shortest, c.value, c.decimals);
    EXPECT_EQ(fixed, c.fixed);
    EXPECT_EQ(shortest, c.shortest);
  }
  // TruncToInt32 truncates toward zero and clamps to the int32 range: -2.9 gives -2, 1e12 gives
  // INT32_MAX and -1e12 gives INT32_MIN.
  EXPECT_EQ(TruncToInt32(-2.9), -2);
  EXPECT_EQ(TruncToInt32(1e12), 2147483647);
  EXPECT_EQ(TruncToInt32(-1e12), -2147483647 - 1);
}
