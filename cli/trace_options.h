// The command line of dorn-trace, parsed into what to trace, how and where to write it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/process_settings.h"

struct TraceOptions {
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;  // -o, for a single input
  std::string outDir;                // --out-dir, with `formats`
  std::vector<std::string> formats;  // lowered extensions with their dot
  int illustratorVariant = 1;        // 1 RGB, 2 CMYK
  std::optional<std::pair<int, int>> size;
  std::optional<int> dpi;
  int jobs = 1;
  bool quiet = false;
  bool report = false;
  bool help = false;
  CProcessSettings settings;         // defaults, a --settings file and the --set overrides
  std::string saveSettingsPath;
};

// Parses argv; on a usage error returns false with the reason in `error`.
bool parseTraceOptions(int argc, char** argv, TraceOptions& options, std::string& error);

// The outputs of input number `index`: the -o files, or DIR/<input name>.<ext> per --format.
std::vector<std::string> outputsFor(const TraceOptions& options, size_t index);

// The text of --help.
std::string usageText();
