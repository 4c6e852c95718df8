// Tracing one input from start to finish: open, resize, the selected steps, the raster outputs,
// vectorisation and the vector outputs, with the time each step took.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "cli/terminal_ui.h"
#include "cli/trace_options.h"

struct TraceResult {
  std::string input;
  bool ok = false;
  std::string error;  // names the file and the cause
  int width = 0;
  int height = 0;
  int stage = 0;
  int colours = 0;
  long records = 0;   // drawable region outlines
  long segments = 0;  // cubic Bezier segments over all of them
  std::vector<std::pair<std::string, double>> stepMs;
  std::vector<std::string> written;
};

TraceResult traceInput(const TraceOptions& options, size_t index, TerminalUi& ui);

// The --report line of a result: one JSON object.
std::string reportLine(const TraceResult& result);
