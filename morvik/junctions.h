// Junction analysis: lattice corners that three or more boundaries pass (the image border
// counting as one) become forced curve breaks for every outline through them.
#pragma once

#include <cstdint>
#include <vector>

#include "morvik/work_tree.h"

namespace morvik {

// Adds kJunctionMark to every step of every working chain whose start corner is passed three
// or more times. `passes` holds one zeroed byte per lattice corner and is used as the pass count.
void markJunctions(const Lattice& lattice, WorkTree& work, std::vector<uint8_t>& passes);

}  // namespace morvik
