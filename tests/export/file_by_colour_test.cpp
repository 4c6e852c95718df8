// "File by color" runs: file names and numbering, the index file, the folder of the target,
// and that a failed run changes no file.
#include <gtest/gtest.h>

#include "export/dxf_writer.h"
#include "export/file_by_colour.h"
#include "test_support.h"

namespace {

const std::string IndexHeader =
    "        This file supports \"File by color\" output in dxf format. \r\n"
    "Each line contains a color in RGB format and the name of the file containing outlines of "
    "that color shapes.\r\n\r\n"
    "red      green      blue      \r\n\r\n";

// Three colours by falling outline length: red, white (the background), blue. The red region
// has a blue hole region under it.
struct ThreeColours {
  TestTree tree{20, 20};
  ThreeColours() {
    PwCtree* red = tree.AddRectangle(tree.Root(), Rgb(255, 0, 0), 0, 0, 10, 10);
    red->chainLength = 100;
    tree.AddRectangle(tree.Root(), Rgb(255, 255, 255), 10, 0, 20, 10)->chainLength = 60;
    tree.AddRectangle(red, Rgb(0, 0, 255), 2, 2, 4, 4)->chainLength = 8;
    tree.Flip();
  }
};

// Writes `tree` as DXF files by colour to `path`.
bool WriteDxfByColour(const TestTree& tree, const std::string& path, std::string& error,
                      bool keepBackground = true) {
  ExportSource source = tree.Source(path);
  source.options.dxfFileByColour = true;
  source.options.dxfKeepBackground = keepBackground;
  return DxfWriter(source).Write(error);
}

}  // namespace

TEST(FileByColour, IndexLineColumns) {
  EXPECT_EQ(IndexLine(Rgb(255, 0, 7), "a1.dxf"), "255         0         7        a1.dxf\r\n");
}

TEST(FileByColour, SkippedBackgroundLeavesAGapInTheNumbers) {
  ThreeColours shapes;
  ScratchFolder folder;
  std::string error;
  ASSERT_TRUE(WriteDxfByColour(shapes.tree, folder.Path("drawing.dxf"), error, false)) << error;

  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"drawing.txt", "drawing1.dxf", "drawing3.dxf"}));
  EXPECT_EQ(ReadFile(folder.Path("drawing.txt")),
            IndexHeader + IndexLine(Rgb(255, 0, 0), "drawing1.dxf") +
                IndexLine(Rgb(0, 0, 255), "drawing3.dxf"));
  // The red file holds the red outline and its hole (12 lines each); the blue file the blue one.
  EXPECT_EQ(CountOf(ReadFile(folder.Path("drawing1.dxf")), "LINE\r\n"), 24);
  EXPECT_EQ(CountOf(ReadFile(folder.Path("drawing3.dxf")), "LINE\r\n"), 12);
}

TEST(FileByColour, KeptBackgroundGetsItsOwnFile) {
  ThreeColours shapes;
  ScratchFolder folder;
  std::string error;
  ASSERT_TRUE(WriteDxfByColour(shapes.tree, folder.Path("d.dxf"), error)) << error;
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"d.txt", "d1.dxf", "d2.dxf", "d3.dxf"}));
  EXPECT_EQ(CountOf(ReadFile(folder.Path("d2.dxf")), "LINE\r\n"), 12);
}

TEST(FileByColour, EmptyTreeFailsAndLeavesNoFile) {
  TestTree tree(5, 5);
  ScratchFolder folder;
  std::string error;
  EXPECT_FALSE(WriteDxfByColour(tree, folder.Path("empty.dxf"), error));
  EXPECT_NE(error.find("no coloured regions"), std::string::npos) << error;
  EXPECT_TRUE(folder.Names().empty());
}

TEST(FileByColour, FailedRunChangesNoExistingFile) {
  ThreeColours shapes;
  ScratchFolder folder;
  WriteFile(folder.Path("old.txt"), "old index");
  WriteFile(folder.Path("old1.dxf"), "old first");
  ExportSource source = shapes.tree.Source(folder.Path("old.dxf"));
  int calls = 0;
  auto failSecond = [&](AtomicFile& file, PwColour, std::string& error) {
    file.Write("partial");
    if (++calls < 2) return true;
    error = "disk full";
    return false;
  };
  std::string error;
  EXPECT_FALSE(WriteFileByColour(source, "dxf", true, failSecond, error));
  EXPECT_EQ(error, "disk full");
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"old.txt", "old1.dxf"}));
  EXPECT_EQ(ReadFile(folder.Path("old.txt")), "old index");
  EXPECT_EQ(ReadFile(folder.Path("old1.dxf")), "old first");
}

TEST(FileByColour, MissingFolderIsReported) {
  ThreeColours shapes;
  ScratchFolder folder;
  std::string error;
  EXPECT_FALSE(WriteDxfByColour(shapes.tree, folder.Path("absent/d.dxf"), error));
  EXPECT_NE(error.find("absent/d.txt"), std::string::npos) << error;
}
