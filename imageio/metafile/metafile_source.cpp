// Variant recognition, header checks, the frame of each variant and the extraction of an
// enhanced metafile embedded in a Windows metafile's comment records.
#include "imageio/metafile/metafile_source.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "imageio/metafile/byte_reader.h"

namespace metafile {

namespace {

constexpr uint32_t EnhancedSignature = 0x464D4520;  // " EMF"
constexpr uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr size_t PlaceableHeaderSize = 22;
constexpr size_t EnhancedHeaderMinimum = 88;
constexpr size_t WindowsHeaderSize = 18;
constexpr uint32_t CommentIdentifier = 0x43464D57;  // "WMFC"
constexpr uint16_t EscapeFunction = 0x0626;
constexpr uint16_t MetafileComment = 0x000F;
constexpr uint16_t SetWindowOrg = 0x020B;
constexpr uint16_t SetWindowExt = 0x020C;
// Units per inch assumed for a plain Windows metafile: one unit is one screen pixel.
constexpr double PlainUnitsPerInch = 96;

// The distance is computed in 64 bits, so even -2147483648 to 2147483647 cannot overflow; that
// span of 4294967295 is then clamped to INT32_MAX.
int32_t ClampedSpan(int64_t from, int64_t to) {
  return static_cast<int32_t>(std::min<int64_t>(std::llabs(to - from), INT32_MAX));
}

bool ParseEnhanced(ByteReader file, Metafile& out, std::string& error) {
  // The 88-byte minimum must be present before any field is read, and the first 32-bit word must
  // be 1.
  if (file.size() < EnhancedHeaderMinimum || file.u32At(0) != 1) {
    error = "the enhanced metafile header is incomplete";
    return false;
  }
  const uint32_t headerSize = file.u32At(4);
  // The header's total size, limited to the bytes present: a short file plays what it holds.
  const size_t total = std::min<size_t>(file.u32At(48), file.size());
  // The declared header size must lie between the 88-byte minimum and the usable length; a
  // 500-byte file declaring 1000 in total plays as 500 bytes, and a header size of 600 is then
  // refused.
  if (headerSize < EnhancedHeaderMinimum || headerSize > total) {
    error = "the enhanced metafile header has an impossible size";
    return false;
  }
  out.kind = MetafileKind::Enhanced;
  // The records are copied out of the caller's bytes, so the result outlives the mapping or
  // embedded buffer it came from.
  out.records.assign(file.data(), file.data() + total);
  // Width and height are the spans between the corners at offsets 24/28 and 32/36, whichever order
  // they are stored in.
  out.frameWidth = ClampedSpan(file.i32At(24), file.i32At(32));
  out.frameHeight = ClampedSpan(file.i32At(28), file.i32At(36));
  return true;
}

// An enhanced metafile carried in "WMFC" comment records, or nothing.
std::vector<uint8_t> EmbeddedEnhanced(ByteReader records) {
  std::vector<uint8_t> embedded;
  uint32_t expected = 0;
  size_t offset = WindowsHeaderSize;
  while (offset + 6 <= records.size()) {
    // Record sizes are counted in 16-bit words, and the product is taken in 64 bits so a huge
    // count cannot wrap. A size under 6 bytes or one running past the end stops the walk, which
    // also keeps a zero size from looping forever.
    const uint64_t size = uint64_t{records.u32At(offset)} * 2;
    if (size < 6 || size > records.size() - offset) break;
    ByteReader record = records.sub(offset, static_cast<size_t>(size));
    offset += static_cast<size_t>(size);
    // Records other than comment escapes are skipped.
    if (record.u16At(4) != EscapeFunction || record.u16At(6) != MetafileComment) continue;
    const uint16_t byteCount = record.u16At(8);
    ByteReader comment = record.sub(10, byteCount);
    // Comments too short for the 34-byte chunk header, or lacking the identifier followed by the
    // value 1, are skipped rather than rejected; ok() also catches a byte count that runs past the
    // record.
    if (!comment.ok() || comment.size() < 34 || comment.u32At(0) != CommentIdentifier || comment.u32At(4) != 1)
      continue;
    const uint32_t chunkSize = comment.u32At(22);
    const uint32_t totalSize = comment.u32At(30);
    // The first accepted chunk fixes the announced total, and every later chunk must repeat it.
    if (embedded.empty()) expected = totalSize;
    // Unlike the skips above, an inconsistent chunk discards the whole embedding: a different
    // total, or a chunk larger than its comment or than what remains of the total. The check keeps
    // embedded.size() at or below expected, so the subtraction never goes negative.
    if (totalSize != expected || chunkSize > comment.size() - 34 || chunkSize > expected - embedded.size())
      return {};
    embedded.insert(embedded.end(), comment.data() + 34, comment.data() + 34 + chunkSize);
  }
  // The chunks must add up exactly to the total, and the total must hold at least an enhanced
  // header carrying the enhanced signature. With no chunks, expected stays 0 and the 88-byte test
  // rejects the result.
  if (embedded.size() != expected || embedded.size() < EnhancedHeaderMinimum) return {};
  ByteReader emf(embedded.data(), embedded.size());
  if (emf.u32At(40) != EnhancedSignature) return {};
  return embedded;
}

// The first window origin and extent the records set; false when they set no extent.
bool ScanWindow(ByteReader records, PointD& org, PointD& ext) {
  bool haveOrg = false, haveExt = false;
  size_t offset = WindowsHeaderSize;
  // The loop stops once both values are found, so only the first of each counts.
  while (offset + 6 <= records.size() && !(haveOrg && haveExt)) {
    const uint64_t size = uint64_t{records.u32At(offset)} * 2;
    if (size < 6 || size > records.size() - offset) break;
    const uint16_t function = records.u16At(offset + 4);
    if (size >= 10 && (function == SetWindowOrg || function == SetWindowExt)) {
      // The two parameter words are stored last-first: the word at offset 8 is x and the word at
      // offset 6 is y, each a signed 16-bit value.
      const PointD value{static_cast<double>(static_cast<int16_t>(records.u16At(offset + 8))),
                         static_cast<double>(static_cast<int16_t>(records.u16At(offset + 6)))};
      if (function == SetWindowOrg && !haveOrg) {
        org = value;
        haveOrg = true;
      } else if (function == SetWindowExt && !haveExt) {
        ext = value;
        haveExt = true;
      }
    }
    offset += static_cast<size_t>(size);
  }
  // Only a found extent counts as success; if only an origin was found, the caller overwrites it
  // with the placeable box.
  return haveExt;
}

// What a placeable header adds: the units per inch and the picture's box in logical units.
struct Placement {
  // The defaults describe a plain metafile: 96 units per inch and a zero box.
  double unitsPerInch = PlainUnitsPerInch;
  PointD boxOrg, boxExt;
};

bool ParseWindows(ByteReader file, size_t start, const Placement& placement, Metafile& out, std::string& error) {
  // The header begins at start; a start beyond the data yields an empty view, which the size test
  // below rejects.
  ByteReader header = file.sub(start, file.size() - std::min(start, file.size()));
  const uint16_t type = header.u16At(0), headerWords = header.u16At(2), version = header.u16At(4);
  if (!header.ok() || header.size() < WindowsHeaderSize || (type != 1 && type != 2) || headerWords != 9 ||
      (version != 0x0100 && version != 0x0300)) {
    error = "not a metafile (no enhanced or Windows metafile header)";
    return false;
  }
  const uint64_t declared = uint64_t{header.u32At(6)} * 2;
  // The declared size, in words, is capped at the bytes present, so a truncated file keeps what it
  // holds.
  const size_t total = static_cast<size_t>(std::min<uint64_t>(declared, header.size()));
  if (total < WindowsHeaderSize) {
    error = "the Windows metafile header gives an impossible size";
    return false;
  }
  ByteReader records = header.sub(0, total);
  std::vector<uint8_t> embedded = EmbeddedEnhanced(records);
  // An embedded enhanced metafile replaces the Windows records entirely, including their frame.
  if (!embedded.empty()) return ParseEnhanced(ByteReader(embedded.data(), embedded.size()), out, error);

  out.kind = MetafileKind::Windows;
  out.records.assign(records.data(), records.data() + total);
  // Without a window extent in the records, the placeable box is used instead. For a plain
  // metafile that box is zero, which gives a zero frame that ImportMetafile reports as empty.
  if (!ScanWindow(records, out.windowOrg, out.windowExt)) {
    out.windowOrg = placement.boxOrg;
    out.windowExt = placement.boxExt;
  }
  // Hundredths of a millimetre per logical unit are 2540 per inch divided by units per inch. An
  // extent of 960 at 96 units per inch gives 960 * 26.458 + 0.5, which truncates to 25400, or 254
  // mm; the value is capped at INT32_MAX before conversion.
  const double toFrame = 2540.0 / placement.unitsPerInch;
  out.frameWidth = static_cast<int32_t>(std::min(std::fabs(out.windowExt.x) * toFrame + 0.5, double{INT32_MAX}));
  out.frameHeight = static_cast<int32_t>(std::min(std::fabs(out.windowExt.y) * toFrame + 0.5, double{INT32_MAX}));
  return true;
}

}  // namespace

bool ParseMetafile(const uint8_t* data, size_t size, Metafile& out, std::string& error) {
  // Resetting out keeps nothing from an earlier parse alive after a failure or a different
  // variant.
  out = Metafile{};
  ByteReader file(data, size);
  // Variants are tried in order: the enhanced signature at offset 40, then the placeable key at
  // offset 0, and otherwise a plain Windows header.
  if (size >= EnhancedHeaderMinimum && file.u32At(40) == EnhancedSignature) return ParseEnhanced(file, out, error);
  if (size >= PlaceableHeaderSize && file.u32At(0) == PlaceableKey) {
    // The placeable header's units per inch give the picture its physical size.
    Placement placement;
    // A units-per-inch value of 0 keeps the 96 default, which also keeps the division in
    // ParseWindows away from zero.
    if (const uint16_t inch = file.u16At(14); inch > 0) placement.unitsPerInch = inch;
    const auto word = [&file](size_t at) { return static_cast<double>(static_cast<int16_t>(file.u16At(at))); };
    placement.boxOrg = {word(6), word(8)};
    // The extent is the difference between the signed corner words; corners (100, 50) and (1540,
    // 770) give 1440 by 720.
    placement.boxExt = {word(10) - word(6), word(12) - word(8)};
    return ParseWindows(file, PlaceableHeaderSize, placement, out, error);
  }
  return ParseWindows(file, 0, Placement{}, out, error);
}

}  // namespace metafile
