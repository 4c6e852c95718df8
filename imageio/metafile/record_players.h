// The two record decoders: each walks its format's records through bounded readers and
// drives the shared device-context model. A malformed record length ends the play.
#pragma once

#include "imageio/metafile/byte_reader.h"
#include "imageio/metafile/player.h"

namespace metafile {

// Plays the records of an enhanced metafile (header included; EMF+ comments are skipped).
void PlayEnhancedRecords(ByteReader metafile, Player& player);

// Plays the records of a Windows metafile (from its 18-byte header on).
void PlayWindowsRecords(ByteReader metafile, Player& player);

}  // namespace metafile
