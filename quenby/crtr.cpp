// The trace builder's export: registers the outer boundaries of the top-level regions, hangs
// each region under the hole that encloses it, then prunes the root's list.
#include "quenby/quenby.h"

#include <new>

#include "quenby/trace_state.h"

namespace {

template <typename Step>
bool WithoutThrowing(Step&& step) {
  try {
    return step();
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

bool crtr(PwCtree* tree, int32_t width, int32_t height) {
  if (!tree) return false;
  TraceState state;
  if (!WithoutThrowing([&] { return state.init(width, height) && RegisterOutlines(state, *tree); }))
    return false;
  const bool resolved = WithoutThrowing([&] { return ResolveHoles(state, *tree); });
  // Pruning runs after a failed resolution too, so that a region already moved under a hole
  // is no longer also a child of the root: every record stays owned once.
  PruneRoot(state, *tree);
  return resolved;
}
