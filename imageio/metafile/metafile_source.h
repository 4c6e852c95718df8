// Recognises the three metafile variants by content and keeps the records to play with the
// picture's frame: enhanced metafiles, placeable Windows metafiles and plain Windows metafiles
// (a Windows metafile that carries a whole enhanced metafile in comment records yields that).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "imageio/metafile/affine.h"

namespace metafile {

enum class MetafileKind { Enhanced, Windows };

struct Metafile {
  MetafileKind kind = MetafileKind::Enhanced;
  std::vector<uint8_t> records;  // the enhanced metafile, or the Windows metafile from its header on
  int32_t frameWidth = 0;        // hundredths of a millimetre
  int32_t frameHeight = 0;
  // Windows metafiles: the logical rectangle the picture spans: the first window the records
  // set, else the placeable header's box.
  PointD windowOrg;
  PointD windowExt;
};

// Fills `out` from the bytes of a file; false with a reason when they are no metafile we can play.
bool ParseMetafile(const uint8_t* data, size_t size, Metafile& out, std::string& error);

}  // namespace metafile
