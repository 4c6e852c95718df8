// The installed progress sink and the slot that lets one call at a time report to it.
#include "halden/progress.h"

#include <mutex>

namespace halden {
namespace {

std::mutex slotMutex;
HaldenProgressSink installedSink{};
bool sinkInstalled = false;
bool slotTaken = false;

}  // namespace

ProgressReport::ProgressReport(bool show, const char* title) {
  if (!show) return;
  {
    std::lock_guard lock(slotMutex);
    if (!sinkInstalled || slotTaken) return;
    slotTaken = true;
    sink_ = installedSink;  // a sink replaced mid-run still gets its own close
  }
  active_ = true;
  if (sink_.open) sink_.open(sink_.context, title);
}

ProgressReport::~ProgressReport() {
  if (!active_) return;
  if (sink_.close) sink_.close(sink_.context);
  std::lock_guard lock(slotMutex);
  slotTaken = false;
}

void ProgressReport::resetBar() {
  if (active_ && sink_.step) sink_.step(sink_.context, 0, 100);
}

bool ProgressReport::step(int32_t percent) {
  if (!active_) return true;
  if (sink_.step) sink_.step(sink_.context, percent, 100);
  return !(sink_.cancelRequested && sink_.cancelRequested(sink_.context));
}

}  // namespace halden

void halden_setProgressSink(const HaldenProgressSink* sink) {
  std::lock_guard lock(halden::slotMutex);
  halden::sinkInstalled = sink != nullptr;
  halden::installedSink = sink ? *sink : HaldenProgressSink{};
}
