// Paint Shop Pro files read back with a walker of the block structure: every block and chunk
// length checked against the bytes present and against the blocks it holds, the patched
// lengths and shape count, the nodes of each shape, and the resolution in dots per inch.
#include <gtest/gtest.h>

#include <cstring>

#include "export/psp_writer.h"
#include "test_support.h"

namespace {

// One node as read back: the point, its two handles, the move-to byte and the 16-bit flags, in
// file order.
struct PspNode {
  PwPoint point, handle1, handle2;
  int moveTo;
  int flags;
};

// blockLength is the length from the shape block's header, which ReadShape compares with the bytes
// it actually consumed; red, green and blue end up holding the second style block's colour, the
// fill, since both style blocks write the same fields.
struct PspShape {
  uint32_t blockLength;
  int32_t identifier;
  uint8_t red, green, blue;
  std::vector<PspNode> nodes;
};

// dotsPerInch starts at -1 so a file never read this far can be told from one that stores 0, a
// value the resolution test expects.
struct PspFile {
  int32_t width = 0, height = 0;
  double dotsPerInch = -1;
  uint32_t vectorBlockLength = 0;
  uint32_t shapeCount = 0;
  std::vector<PspShape> shapes;
};

// Reads little-endian fields front to back; every read is checked against the end.
class Reader {
 public:
  // Keeps a reference, so the string must outlive the Reader; ReadPsp declares both in the same
  // scope.
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}
  size_t At() const { return at_; }
  size_t Size() const { return bytes_.size(); }
  // Assembles n bytes little-endian by taking them from the last down: bytes 02 00 with n = 2 give
  // 2. The bounds check comes before at_ moves, so the catch in ReadPsp reports the offset of the
  // read that failed.
  uint64_t Le(int n) {
    if (at_ + size_t(n) > bytes_.size()) throw std::runtime_error("read past the end");
    uint64_t value = 0;
    for (int i = n - 1; i >= 0; --i) value = value << 8 | uint8_t(bytes_[at_ + size_t(i)]);
    at_ += size_t(n);
    return value;
  }
  uint32_t U32() { return uint32_t(Le(4)); }
  uint16_t U16() { return uint16_t(Le(2)); }
  uint8_t U8() { return uint8_t(Le(1)); }
  // Reinterprets the eight bytes as a double through memcpy, so exact comparisons such as 7.21
  // need the writer to store that same double bit for bit.
  double F64() {
    uint64_t bits = Le(8);
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
  }
  void Skip(size_t n) {
    if (at_ + n > bytes_.size()) throw std::runtime_error("skip past the end");
    at_ += n;
  }
  // A block header; returns its length after checking the identifier and that it fits.
  uint32_t Block(uint16_t identifier) {
    // The header is ten bytes: the marker "~BK" with a zero byte, a 16-bit identifier and a 32-bit
    // length counting only the bytes after the header. A wrong identifier is recorded as a failure
    // but reading goes on; a missing marker or a length past the end throws.
    if (bytes_.compare(at_, 4, std::string("~BK\0", 4)) != 0) throw std::runtime_error("no block");
    at_ += 4;
    EXPECT_EQ(U16(), identifier);
    uint32_t length = U32();
    if (at_ + length > bytes_.size()) throw std::runtime_error("block past the end");
    return length;
  }

 private:
  const std::string& bytes_;
  size_t at_ = 0;
};

// Walks a shape block (identifier 14): a 30-byte chunk, a 54-byte chunk (each count includes its
// own length field), two style blocks of identifier 15 with 18-byte bodies, a block of identifier
// 19 with a 45-byte body, an 8-byte chunk holding the node count, then 55 bytes per node (4 for
// the length, six doubles, a byte and a 16-bit field). Two nodes give 30 + 54 + 2 × 28 + 55 + 8 +
// 2 × 55 = 313.
PspShape ReadShape(Reader& in) {
  PspShape shape;
  shape.blockLength = in.Block(14);
  // Offsets are measured from just after the block header, matching what the header's length
  // counts.
  const size_t start = in.At();
  EXPECT_EQ(in.U32(), 30u);
  EXPECT_EQ(in.U16(), 10);
  in.Skip(10);
  EXPECT_EQ(in.U16(), 2);   // several segments
  EXPECT_EQ(in.U32(), 7u);  // property flags
  shape.identifier = int32_t(in.U32());
  EXPECT_EQ(in.U32(), 0u);
  EXPECT_EQ(in.U32(), 54u);
  EXPECT_EQ(in.U8(), 1);  // stroked
  EXPECT_EQ(in.U8(), 1);  // filled
  in.Skip(1);
  EXPECT_EQ(in.U16(), 1);  // stroke width
  in.Skip(2);
  EXPECT_EQ(in.F64(), 7.21);
  EXPECT_EQ(in.F64(), 7.21);
  in.Skip(2);
  EXPECT_EQ(in.F64(), 1.0);
  EXPECT_EQ(in.F64(), 1.0);
  in.Skip(9);
  for (int style = 0; style < 2; ++style) {  // stroke, then fill
    EXPECT_EQ(in.Block(15), 18u);
    EXPECT_EQ(in.U32(), 6u);
    EXPECT_EQ(in.U16(), 1);
    EXPECT_EQ(in.U32(), 12u);
    shape.red = in.U8();
    shape.green = in.U8();
    shape.blue = in.U8();
    EXPECT_EQ(in.U8(), 0);
    EXPECT_EQ(in.U32(), 0xFFFFFFFFu);
  }
  EXPECT_EQ(in.Block(19), 45u);
  EXPECT_EQ(in.U32(), 45u);
  in.Skip(41);
  EXPECT_EQ(in.U32(), 8u);
  const uint32_t nodes = in.U32();
  // The count comes from the file; a count that runs past the end makes Le throw rather than read
  // beyond the bytes.
  for (uint32_t i = 0; i < nodes; ++i) {
    EXPECT_EQ(in.U32(), 55u);
    PspNode node;
    for (PwPoint* p : {&node.point, &node.handle1, &node.handle2}) {
      p->x = in.F64();
      p->y = in.F64();
    }
    node.moveTo = in.U8();
    node.flags = in.U16();
    shape.nodes.push_back(node);
  }
  EXPECT_EQ(in.At() - start, shape.blockLength) << "shape block length";
  return shape;
}

// Walks the whole file; any length that disagrees with the bytes fails the test.
void ReadPsp(const std::string& path, PspFile& file) {
  // The Reader refers to this string, so it is declared first and lives for the whole walk.
  const std::string bytes = ReadFile(path);
  Reader in(bytes);
  try {
    // 27 signature bytes, then five zero bytes pad the header to 32 before two 16-bit fields, 5
    // and 0.
    ASSERT_EQ(bytes.compare(0, 27, "Paint Shop Pro Image File\n\x1a"), 0);
    ASSERT_EQ(bytes.compare(27, 5, std::string(5, '\0')), 0);
    in.Skip(32);
    EXPECT_EQ(in.U16(), 5);
    EXPECT_EQ(in.U16(), 0);

    // The image block body is 46 bytes, its first field repeating that length.
    EXPECT_EQ(in.Block(0), 46u);
    EXPECT_EQ(in.U32(), 46u);
    file.width = int32_t(in.U32());
    file.height = int32_t(in.U32());
    file.dotsPerInch = in.F64();
    EXPECT_EQ(in.U8(), 1);
    EXPECT_EQ(in.U16(), 2);
    EXPECT_EQ(in.U16(), 8);
    EXPECT_EQ(in.U16(), 1);
    EXPECT_EQ(in.U32(), 256u);
    EXPECT_EQ(in.U8(), 0);
    EXPECT_EQ(in.U32(), uint32_t(file.width * file.height));
    EXPECT_EQ(in.U32(), 0u);
    EXPECT_EQ(in.U16(), 1);
    EXPECT_EQ(in.U32(), 0x05000002u);

    // Blocks 3 and 4 nest: each length must run to the end of the file, so block 3 wraps block 4,
    // which wraps the vector block and the closing eight bytes. In the empty 269-byte file block
    // 3's body starts at byte 102 and holds 167 bytes.
    uint32_t layerStart = in.Block(3);
    EXPECT_EQ(in.At() + layerStart, bytes.size()) << "layer start block reaches the end";
    uint32_t layer = in.Block(4);
    EXPECT_EQ(in.At() + layer, bytes.size()) << "layer block reaches the end";
    // A 131-byte chunk: its length, a 16-bit name length of 10, the name "Layer" padded with zeros
    // to ten bytes, and fixed fields skipped by count; 4 + 2 + 10 + 1 + 32 + 1 + 4 + 32 + 3 + 2 +
    // 40 = 131.
    EXPECT_EQ(in.U32(), 131u);
    EXPECT_EQ(in.U16(), 10);
    EXPECT_EQ(bytes.compare(in.At(), 10, std::string("Layer\0\0\0\0\0", 10)), 0);
    in.Skip(10 + 1 + 32);
    EXPECT_EQ(in.U8(), 255);
    in.Skip(4 + 32 + 3 + 2 + 40);

    // The vector block opens with an 8-byte chunk holding the shape count, then shape blocks up to
    // its end; with no shapes its length is exactly 8.
    file.vectorBlockLength = in.Block(13);
    const size_t vectorEnd = in.At() + file.vectorBlockLength;
    EXPECT_EQ(in.U32(), 8u);
    file.shapeCount = in.U32();
    while (in.At() < vectorEnd) file.shapes.push_back(ReadShape(in));
    EXPECT_EQ(in.At(), vectorEnd) << "vector extension block length";
    // A closing 8-byte chunk, length 8 and value 0, must end the file.
    EXPECT_EQ(in.U32(), 8u);
    EXPECT_EQ(in.U32(), 0u);
    EXPECT_EQ(in.At(), bytes.size()) << "bytes after the closing eight";
  } catch (const std::exception& e) {
    // Reads, skips or blocks past the end throw; each becomes one test failure giving the offset
    // reached.
    FAIL() << e.what() << " at byte " << in.At() << " of " << bytes.size();
  }
  // The shape count stored ahead of the shapes must equal the number of shape blocks walked; an
  // ASSERT failure inside the try returns before this check.
  EXPECT_EQ(file.shapeCount, file.shapes.size());
}

// Exact comparison: Numbered's coordinates such as 0.25 and 99 are exact in binary, so any
// rounding by the writer fails.
bool SamePoint(const PwPoint& a, const PwPoint& b) { return a.x == b.x && a.y == b.y; }

// Distinct points so each node's point and handles can be traced to their index: n = 3 gives
// (0.25, 100), (1.25, 99), (2.25, 98).
std::vector<PwPoint> Numbered(int n) {
  std::vector<PwPoint> points;
  for (int i = 0; i < n; ++i) points.push_back({i + 0.25, 100.0 - i});
  return points;
}

}  // namespace

// 269 bytes is the skeleton with no shapes: 36 bytes of file header, 56 for the image block, two
// 10-byte layer block headers, the 131-byte layer chunk, 18 for the empty vector block and the
// closing 8.
TEST(PspWriter, EmptyTreeGivesThe269ByteFile) {
  TestTree tree(64, 48);
  ScratchFolder folder;
  const std::string path = folder.Path("e.psp");
  std::string error;
  ASSERT_TRUE(PspWriter(tree.Source(path)).Write(error)) << error;
  EXPECT_EQ(ReadFile(path).size(), 269u);
  PspFile psp;
  ReadPsp(path, psp);
  EXPECT_EQ(psp.width, 64);
  EXPECT_EQ(psp.height, 48);
  EXPECT_EQ(psp.vectorBlockLength, 8u);
  EXPECT_EQ(psp.shapeCount, 0u);
}

// With 4 points there is a move-to node on point 0 and a closing node on point 3 flagged 0x80;
// with 7 points a middle node on point 3 takes points 2 and 4 as handles; with 5 points the node
// on point 3 takes point 4 as its second handle and carries no 0x80 flag. Each extra node adds 55
// bytes, so 368 = 313 + 55.
TEST(PspWriter, NodesOfAShape) {
  // Node i sits on point 3i; the last node closes the outline with both handles on its point.
  const struct {
    int points;
    uint32_t blockLength;
    // per node: point, handle 1, handle 2 (point numbers), move-to, flags
    std::vector<std::array<int, 5>> nodes;
  } cases[] = {
      {4, 313, {{0, 0, 0, 1, 0}, {3, 3, 3, 0, 0x80}}},
      {7, 368, {{0, 0, 0, 1, 0}, {3, 2, 4, 0, 0}, {6, 6, 6, 0, 0x80}}},
      {5, 313, {{0, 0, 0, 1, 0}, {3, 2, 4, 0, 0}}},
  };
  ScratchFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.points) + " points");
    TestTree tree(10, 10);
    const std::vector<PwPoint> points = Numbered(c.points);
    tree.Add(tree.Root(), Rgb(200, 100, 50), points);
    const std::string path = folder.Path("n.psp");
    std::string error;
    ASSERT_TRUE(PspWriter(tree.Source(path)).Write(error)) << error;
    PspFile psp;
    ReadPsp(path, psp);
    ASSERT_EQ(psp.shapes.size(), 1u);
    const PspShape& shape = psp.shapes[0];
    EXPECT_EQ(shape.blockLength, c.blockLength);
    // The vector block holds the 8-byte count chunk, the 10-byte shape block header and the shape
    // body.
    EXPECT_EQ(psp.vectorBlockLength, 8u + 10 + c.blockLength);
    EXPECT_EQ(shape.identifier, 1);
    EXPECT_EQ((std::array<int, 3>{shape.red, shape.green, shape.blue}),
              (std::array<int, 3>{200, 100, 50}));
    ASSERT_EQ(shape.nodes.size(), c.nodes.size());
    for (size_t i = 0; i < c.nodes.size(); ++i) {
      SCOPED_TRACE("node " + std::to_string(i));
      const PspNode& node = shape.nodes[i];
      EXPECT_TRUE(SamePoint(node.point, points[size_t(c.nodes[i][0])]));
      EXPECT_TRUE(SamePoint(node.handle1, points[size_t(c.nodes[i][1])]));
      EXPECT_TRUE(SamePoint(node.handle2, points[size_t(c.nodes[i][2])]));
      EXPECT_EQ(node.moveTo, c.nodes[i][3]);
      EXPECT_EQ(node.flags, c.nodes[i][4]);
    }
  }
}

// Expected order: the white ground is shape 1; the three-point record and the group add nothing;
// the group's child rectangle and the last rectangle follow as 2 and 3. Each rectangle gives 5
// nodes, since StraightBezier turns four corners into 13 points and a node sits on every third.
TEST(PspWriter, EveryRegionInWalkOrderWithoutBackgroundRule) {
  // Short records and groups give no shape and take no identifier; the output options,
  // background included, do not apply to this format.
  TestTree tree(40, 30);
  PwCtree* ground = tree.AddRectangle(tree.Root(), Rgb(255, 255, 255), 0, 0, 40, 30);
  tree.Add(ground, Rgb(1, 1, 1), Numbered(3));
  PwCtree* group = tree.Add(ground, Rgb(2, 2, 2), Numbered(4));
  group->isGroup = 1;
  tree.AddRectangle(group, Rgb(3, 3, 3), 1, 1, 5, 5);
  tree.AddRectangle(ground, Rgb(4, 4, 4), 6, 6, 9, 9);
  tree.Flip();
  ScratchFolder folder;
  ExportSource source = tree.Source(folder.Path("w.psp"));
  // Every background option is switched off, yet the white ground must still come first.
  source.options.emfKeepBackground = source.options.wmfKeepBackground = false;
  source.options.dxfKeepBackground = source.options.aiKeepBackground = false;
  std::string error;
  ASSERT_TRUE(PspWriter(source).Write(error)) << error;
  PspFile psp;
  ReadPsp(source.targetPath, psp);
  ASSERT_EQ(psp.shapes.size(), 3u);
  const int reds[] = {255, 3, 4};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(psp.shapes[i].identifier, int32_t(i + 1));
    EXPECT_EQ(psp.shapes[i].red, reds[i]);
    EXPECT_EQ(psp.shapes[i].nodes.size(), 5u);
  }
}

// Pixels per metre become whole dots per inch: 2834 × 0.0254 = 71.98 is stored as exactly 72.0,
// and 11811 gives 300.0; zero stays zero and a negative value keeps its sign.
TEST(PspWriter, ResolutionInWholeDotsPerInch) {
  const struct {
    int32_t pixelsPerMetre;
    double dotsPerInch;
  } cases[] = {{2834, 72.0}, {3780, 96.0}, {0, 0.0}, {11811, 300.0}, {-2834, -72.0}};
  ScratchFolder folder;
  TestTree tree(3, 3);
  for (const auto& c : cases) {
    // Every case writes to the same path, so each write must replace the previous file.
    ExportSource source = tree.Source(folder.Path("r.psp"));
    source.resolution = c.pixelsPerMetre;
    std::string error;
    ASSERT_TRUE(PspWriter(source).Write(error)) << error;
    PspFile psp;
    ReadPsp(source.targetPath, psp);
    EXPECT_EQ(psp.dotsPerInch, c.dotsPerInch) << c.pixelsPerMetre;
  }
}

TEST(PspWriter, UncreatableTargetFailsWithTheFileNamed) {
  TestTree tree(3, 3);
  ScratchFolder folder;
  // The missing folder makes the target impossible to create, and the message must name the full
  // path.
  const std::string path = folder.Path("missing/x.psp");
  std::string error;
  EXPECT_FALSE(PspWriter(tree.Source(path)).Write(error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
}
