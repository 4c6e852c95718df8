// The module-wide progress slot: one call at a time may report to the sink the host installed.
// A call claims the slot for its whole run, resets the bar at the start of each long phase and
// steps it once per tenth of the phase's work, asking the sink after every step whether the
// user cancelled.
#pragma once

#include <cstdint>

#include "halden/halden.h"

namespace halden {

class ProgressReport {
 public:
  // Opens the sink with `title` when `show` is set, a sink is installed and no other call
  // holds the slot; otherwise the report stays silent and never cancels.
  ProgressReport(bool show, const char* title);
  ~ProgressReport();
  ProgressReport(const ProgressReport&) = delete;
  ProgressReport& operator=(const ProgressReport&) = delete;

  void resetBar();
  // Moves the bar to `percent` (0 to 100); false when the user asked to cancel.
  bool step(int32_t percent);

 private:
  bool active_ = false;
  HaldenProgressSink sink_{};
};

}  // namespace halden
