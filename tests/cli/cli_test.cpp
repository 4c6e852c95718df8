// dorn-trace as a user runs it: usage errors, bad input files, outputs, report and settings.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/process_settings.h"
#include "tests/app/temp_folder.h"
#include "tests/app/test_images.h"

namespace {

namespace fs = std::filesystem;

// Outcome of one run: the exit code plus the full stdout and stderr text, read back from files
// after the process ends.
struct RunResult {
  int status = -1;  // exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Reads a whole file as bytes; a path that cannot be opened yields an empty string.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Single-quotes an argument for the POSIX shell, which expands nothing inside single quotes; each
// embedded quote becomes '\'' (close, escaped quote, reopen), so it's turns into 'it'\''s'.
std::string quote(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class TraceCli : public ::testing::Test {
 protected:
  // Each call runs the program through the shell with every argument quoted and overwrites out.txt
  // and err.txt in the folder, so a result holds only that run's output.
  RunResult run(const std::vector<std::string>& args) {
    std::string command = quote(DORN_TRACE_PATH);
    for (const std::string& arg : args) command += " " + quote(arg);
    command += " >" + quote(folder.file("out.txt")) + " 2>" + quote(folder.file("err.txt"));
    const int raw = std::system(command.c_str());
    RunResult r;
    // std::system returns -1 when no shell could start, and a run killed by a signal is not
    // WIFEXITED; both leave status at -1, so a crash never passes for an exit code.
    if (raw != -1 && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    r.out = slurp(folder.file("out.txt"));
    r.err = slurp(folder.file("err.txt"));
    return r;
  }

  // A failed write is recorded as a test failure, but the path is still returned.
  std::string image(const std::string& name, const TestImage& picture) {
    const std::string path = folder.file(name);
    EXPECT_TRUE(writeBmp(path, picture));
    return path;
  }

  std::string bytes(const std::string& name, const std::string& content) {
    const std::string path = folder.file(name);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  TempFolder folder;
};

// Each command line below must be refused as a usage error, with status 2 and the program's prefix
// on stderr; the --help run shows that status 0 is still reachable.
TEST_F(TraceCli, UsageErrorsExitWithTwo) {
  const std::string in = image("in.bmp", flatBands(40, 30, 3));
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--bogus", in, "-o", "x.svg"},
      {"-o", folder.file("x.svg")},
      {in},
      {in, "-o", folder.file("x.gif")},
      {in, in, "-o", folder.file("x.svg")},
      {in, "--out-dir", folder.path()},
      {in, "--out-dir", folder.path(), "--format", "tiff"},
      {in, "-o", folder.file("x.svg"), "--set", "nope=1"},
      {in, "-o", folder.file("x.svg"), "--set", "max-colours=300"},
      {in, "-o", folder.file("x.svg"), "--set", "edge-sensitivity=5.5"},
      {in, "-o", folder.file("x.svg"), "--steps", "shape,paint"},
      {in, "-o", folder.file("x.svg"), "--size", "100"},
      {in, "-o", folder.file("x.svg"), "--ai", "cmy"},
      {in, "-o", folder.file("x.svg"), "-j", "0"},
      {in, "-o", folder.file("x.svg"), "--settings"},
      {in, "-o", folder.file("x.svg"), "--settings", folder.file("missing.stg")},
  };
  for (const auto& args : cases) {
    const RunResult r = run(args);
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    EXPECT_EQ(r.status, 2) << shown;
    EXPECT_NE(r.err.find("dorn-trace: "), std::string::npos) << shown;
  }
  EXPECT_EQ(run({"--help"}).status, 0);
}

// The huge input is "BM" and twelve zero bytes as a 14-byte file header, then a 40-byte info
// header from the table with its tail zero-filled, and no pixel data at all.
TEST_F(TraceCli, BadFilesFailWithTheirNameAndReason) {
  std::string hugeHeader("BM", 2);
  hugeHeader += std::string(12, '\0');
  const uint8_t info[40] = {40, 0, 0, 0, 0xA0, 0x86, 0x01, 0, 0xA0, 0x86, 0x01, 0, 1, 0, 32, 0};
  hugeHeader.append(reinterpret_cast<const char*>(info), 40);
  const std::string good = image("good.bmp", flatBands(40, 30, 3));
  const std::string truncated = bytes("truncated.bmp", slurp(good).substr(0, 80));
  const std::vector<std::string> inputs = {
      folder.file("missing.bmp"),
      bytes("empty.bmp", ""),
      truncated,
      bytes("huge.bmp", hugeHeader),
      bytes("noise.png", "\x89PNG\r\n\x1a\n garbage that is not a PNG"),
      bytes("noise.jpg", "\xFF\xD8\xFF\xE0 garbage that is not a JPEG"),
      bytes("text.bmp", "hello"),
      bytes("picture.gif", "GIF89a"),
  };
  // Each bad input must give status 1, not the usage status 2, and put the file's own name on
  // stderr, with no output left behind.
  for (const std::string& input : inputs) {
    const RunResult r = run({"-q", input, "-o", folder.file("out.svg")});
    EXPECT_EQ(r.status, 1) << input << "\n" << r.err;
    EXPECT_NE(r.err.find(fs::path(input).filename().string()), std::string::npos)
        << input << "\n" << r.err;
    EXPECT_FALSE(fs::exists(folder.file("out.svg"))) << input;
  }
}

// With two jobs and two formats, the good input still gets both outputs while the bad one only
// names itself on stderr and turns the overall status to 1.
TEST_F(TraceCli, OneBadInputAmongGoodOnesFailsOnlyItself) {
  const std::string good = image("good.bmp", flatBands(40, 30, 3));
  const std::string bad = bytes("bad.bmp", "BMnonsense");
  const fs::path out = folder.file("out");
  fs::create_directory(out);
  const RunResult r = run({"-q", "-j", "2", "--out-dir", out.string(), "--format", "svg", "--format",
                     "bmp", good, bad});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(fs::exists(out / "good.svg"));
  EXPECT_TRUE(fs::exists(out / "good.bmp"));
  EXPECT_FALSE(fs::exists(out / "bad.svg"));
  EXPECT_NE(r.err.find("bad.bmp"), std::string::npos);
}

TEST_F(TraceCli, TracesAPhotoIntoEveryFormatWithAReport) {
  const std::string in = image("photo.bmp", photoLike(120, 90));
  const std::vector<std::string> outputs = {folder.file("p.svg"), folder.file("p.dxf"),
                                            folder.file("p.ai"), folder.file("p.png"),
                                            folder.file("p.bmp"), folder.file("p.jpg")};
  std::vector<std::string> args = {"-q", "--report", in};
  for (const std::string& output : outputs) args.insert(args.end(), {"-o", output});
  const RunResult r = run(args);
  ASSERT_EQ(r.status, 0) << r.err;
  for (const std::string& output : outputs) EXPECT_GT(fs::file_size(output), 0u) << output;
  // A PNG file opens with byte 0x89 and then the letters PNG, hence the substring from offset 1.
  EXPECT_EQ(slurp(folder.file("p.png")).substr(1, 3), "PNG");
  EXPECT_NE(slurp(folder.file("p.svg")).find("<svg"), std::string::npos);
  for (const char* field : {"\"input\":", "\"width\":120", "\"height\":90", "\"stage\":6",
                            "\"colours\":", "\"records\":", "\"segments\":", "\"shape\":",
                            "\"vectorise\":", "\"outputs\":["})
    EXPECT_NE(r.out.find(field), std::string::npos) << field << "\n" << r.out;
  // The only newline in stdout must be its last character, so the report is exactly one line.
  EXPECT_EQ(r.out.find('\n'), r.out.size() - 1);  // one line
}

TEST_F(TraceCli, MetafilesWrittenByTheTracerTraceAgain) {
  const std::string in = image("bands.bmp", flatBands(60, 40, 4));
  ASSERT_EQ(run({"-q", in, "-o", folder.file("b.wmf"), "-o", folder.file("b.emf")}).status, 0);
  for (const char* metafile : {"b.wmf", "b.emf"}) {
    const RunResult r = run({"-q", "--report", folder.file(metafile), "-o", folder.file("c.svg")});
    EXPECT_EQ(r.status, 0) << metafile << "\n" << r.err;
    EXPECT_NE(r.out.find("\"stage\":6"), std::string::npos) << r.out;
  }
}

// Steps that stop before vectorising leave nothing for an SVG: the run must fail, name the input
// and write no file.
TEST_F(TraceCli, VectorOutputWithoutVectorisingFails) {
  const std::string in = image("photo.bmp", photoLike(60, 40));
  const RunResult r = run({"-q", in, "--steps", "shape,reduce", "-o", folder.file("p.svg")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("photo.bmp"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder.file("p.svg")));
}

TEST_F(TraceCli, SizeAndResolutionApplyBeforeTheSteps) {
  const std::string in = image("small.bmp", flatBands(40, 30, 3));
  const RunResult r = run({"-q", "--report", in, "--size", "80x60", "--dpi", "300", "--steps", "none",
                     "-o", folder.file("big.bmp")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string bmp = slurp(folder.file("big.bmp"));
  ASSERT_GE(bmp.size(), 54u);
  int32_t width = 0, height = 0, ppm = 0;
  // Width, height and vertical pixels per metre sit at byte offsets 18, 22 and 42 of a BMP, as
  // little-endian 32-bit values.
  std::memcpy(&width, bmp.data() + 18, 4);
  std::memcpy(&height, bmp.data() + 22, 4);
  std::memcpy(&ppm, bmp.data() + 42, 4);
  EXPECT_EQ(width, 80);
  EXPECT_EQ(height, 60);
  // 300 × 2834 = 850200; divided by 72 that is 11808.33; plus 0.5 gives 11808.83, truncated to
  // 11808.
  EXPECT_EQ(ppm, 11808);  // trunc(300 * 2834 / 72 + 0.5)
}

// This run has no input and only saves settings; edgeThreshold 491 must follow from
// edge-sensitivity 59 alone, and keep-background=0 must reach both the DXF and the AI flags.
TEST_F(TraceCli, SettingsAreSavedAndLoaded) {
  const std::string stg = folder.file("mine.stg");
  RunResult r = run({"--set", "edge-sensitivity=59", "--set", "bezier-tolerance=2.5", "--set",
               "keep-background=0", "--save-settings", stg});
  ASSERT_EQ(r.status, 0) << r.err;
  CProcessSettings saved;
  ASSERT_TRUE(saved.readFromFile(stg));
  EXPECT_EQ(saved.edgeSensitivity, 59);
  EXPECT_EQ(saved.edgeThreshold, 491);
  EXPECT_EQ(saved.bezierTolerance, 2.5);
  EXPECT_EQ(saved.dxfKeepBackground, 0);
  EXPECT_EQ(saved.aiKeepBackground, 0);

  const std::string copy = folder.file("copy.txt");
  // Values loaded with --settings must survive next to the one overridden on the command line.
  r = run({"--settings", stg, "--set", "max-colours=7", "--save-settings", copy});
  ASSERT_EQ(r.status, 0) << r.err;
  CProcessSettings back;
  ASSERT_TRUE(back.readFromFile(folder.file("copy.stg")));  // the extension becomes .stg
  EXPECT_EQ(back.edgeSensitivity, 59);
  EXPECT_EQ(back.maxColours, 7);
}

}  // namespace
