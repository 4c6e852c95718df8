// Parsing of dorn-trace's command line.
#include "cli/trace_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <set>

#include "app/raster_files.h"
#include "app/vector_output.h"
#include "cli/setting_names.h"

namespace {

// The whole text must be a number in [low, high]: from_chars rejects a leading '+' or space, "12a"
// fails because `stop` is not at the end, and a value beyond int gives an error code.
bool parseInt(const std::string& text, int low, int high, int& value) {
  const char* end = text.data() + text.size();
  auto [stop, problem] = std::from_chars(text.data(), end, value);
  return problem == std::errc() && stop == end && value >= low && value <= high;
}

// Splits at the first x or X: "640x480" gives (640, 480), while "640x" fails on its empty height.
bool parseSize(const std::string& text, std::pair<int, int>& size) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  return parseInt(text.substr(0, x), 1, 65535, size.first) &&
         parseInt(text.substr(x + 1), 1, 65535, size.second);
}

// Lowers the case and adds a missing dot, so "PNG" becomes ".png"; an empty format stays empty.
std::string normalisedFormat(std::string format) {
  for (char& c : format) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!format.empty() && format[0] != '.') format.insert(0, ".");
  return format;
}

bool knownOutput(const std::string& extension) {
  return isVectorExtension(extension) || isRasterExtension(extension);
}

// Checks that the options make sense together.
bool checkCombination(const TraceOptions& o, std::string& error) {
  // Checks run in order, so the first problem found is the one reported.
  if (o.inputs.empty()) {
    // Only writing a settings file needs no input.
    if (!o.saveSettingsPath.empty() && o.outputs.empty() && o.formats.empty()) return true;
    error = "no input image given";
    return false;
  }
  // The -o files are the same for every input (see outputsFor), so they would collide with more
  // than one input.
  if (!o.outputs.empty() && (o.inputs.size() > 1 || !o.outDir.empty())) {
    error = "-o names the output of a single input; with several inputs use --out-dir and "
            "--format";
    return false;
  }
  // Without -o, both a folder and at least one format are needed to name any output.
  if (o.outputs.empty() && (o.outDir.empty() || o.formats.empty())) {
    error = "no output given: use -o FILE, or --out-dir DIR with --format EXT";
    return false;
  }
  // True when exactly one of the two is given.
  if (!o.outDir.empty() != !o.formats.empty()) {
    error = "--out-dir and --format go together";
    return false;
  }
  for (const std::string& output : o.outputs)
    if (!knownOutput(lowerExtension(output))) {
      error = "-o " + output + ": unknown output format (use .svg .ai .dxf .wmf .emf .psp "
              ".bmp .png .jpg)";
      return false;
    }
  // Paths are compared absolute and normalised, so "out/../x.svg" and "x.svg" collide; with
  // --out-dir, inputs "a/pic.png" and "b/pic.jpg" both map to DIR/pic.<ext> and are refused.
  std::set<std::string> seen;
  for (size_t i = 0; i < o.inputs.size(); ++i)
    for (const std::string& output : outputsFor(o, i))
      if (!seen.insert(std::filesystem::absolute(output).lexically_normal().string()).second) {
        error = "two outputs would be written to " + output;
        return false;
      }
  return true;
}

}  // namespace

std::vector<std::string> outputsFor(const TraceOptions& options, size_t index) {
  // With -o every index gets the same list; checkCombination allows that only for a single input.
  if (!options.outputs.empty()) return options.outputs;
  std::vector<std::string> outputs;
  // The stem drops folder and extension: "photos/cat.png" with --out-dir out and --format .svg
  // gives "out/cat.svg", since each format keeps its dot.
  const std::string stem = std::filesystem::path(options.inputs[index]).stem().string();
  for (const std::string& format : options.formats)
    outputs.push_back((std::filesystem::path(options.outDir) / (stem + format)).string());
  return outputs;
}

bool parseTraceOptions(int argc, char** argv, TraceOptions& o, std::string& error) {
  // argv[0], the program name, is skipped.
  std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<std::string> sets;
  std::string settingsFile, steps;
  bool stepsGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Consumes the argument after the option; a missing one is a usage error naming the option.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    // Help ends parsing at once, so later arguments and the combination checks are skipped.
    if (arg == "-h" || arg == "--help") {
      o.help = true;
      return true;
    } else if (arg == "-q" || arg == "--quiet") {
      o.quiet = true;
    } else if (arg == "--report") {
      o.report = true;
    } else if (arg == "-o") {
      if (!value(v)) return false;
      o.outputs.push_back(v);
    } else if (arg == "--out-dir") {
      // Repeated single-value options (--out-dir, --ai, --size, --dpi, -j, --settings, --steps,
      // --save-settings) keep the last value.
      if (!value(o.outDir)) return false;
    } else if (arg == "--format") {
      if (!value(v)) return false;
      v = normalisedFormat(v);
      if (!knownOutput(v)) {
        error = "--format " + v + ": unknown output format";
        return false;
      }
      o.formats.push_back(v);
    } else if (arg == "--ai") {
      if (!value(v)) return false;
      if (v != "rgb" && v != "cmyk") {
        error = "--ai expects rgb or cmyk";
        return false;
      }
      o.illustratorVariant = v == "rgb" ? 1 : 2;
    } else if (arg == "--size") {
      std::pair<int, int> size;
      if (!value(v)) return false;
      if (!parseSize(v, size)) {
        error = "--size expects WIDTHxHEIGHT in pixels, got '" + v + "'";
        return false;
      }
      o.size = size;
    } else if (arg == "--dpi") {
      int dpi = 0;
      if (!value(v)) return false;
      if (!parseInt(v, 1, 65535, dpi)) {
        error = "--dpi expects a whole number from 1 to 65535";
        return false;
      }
      o.dpi = dpi;
    } else if (arg == "-j" || arg == "--jobs") {
      if (!value(v)) return false;
      if (!parseInt(v, 1, 256, o.jobs)) {
        error = "-j expects a number of parallel jobs from 1 to 256";
        return false;
      }
    } else if (arg == "--settings") {
      if (!value(settingsFile)) return false;
    } else if (arg == "--set") {
      if (!value(v)) return false;
      sets.push_back(v);
    } else if (arg == "--steps") {
      if (!value(steps)) return false;
      stepsGiven = true;
    } else if (arg == "--save-settings") {
      if (!value(o.saveSettingsPath)) return false;
    } else if (arg == "--") {
      // Everything after "--" is an input, even when it starts with '-'.
      o.inputs.insert(o.inputs.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown option " + arg;
      return false;
    } else {
      o.inputs.push_back(arg);
    }
  }
  // Settings are applied only after every argument is read, in a fixed order: the file first, then
  // each --set in command-line order, then --steps, so each stage acts on what the earlier ones
  // set, wherever the options appear on the command line.
  if (!settingsFile.empty() && !o.settings.readFromFile(settingsFile)) {
    error = "--settings " + settingsFile + ": cannot read the file";
    return false;
  }
  for (const std::string& assignment : sets)
    if (!applySetting(o.settings, assignment, error)) return false;
  // stepsGiven tells an absent --steps from one given an empty list.
  if (stepsGiven && !applySteps(o.settings, steps, error)) return false;
  return checkCombination(o, error);
}

std::string usageText() {
  return "Usage: dorn-trace [options] INPUT... -o OUTPUT\n"
         "Traces images (.bmp .jpg .png, and .emf .wmf metafiles) into vector artwork.\n"
         "\n"
         "Outputs (the format follows the extension):\n"
         "  -o FILE              output of the single input; repeatable. Vector: .svg .ai .dxf\n"
         "                       .wmf .emf .psp (written after vectorising); raster: .bmp .png\n"
         "                       .jpg (the processed raster, written before vectorising)\n"
         "  --out-dir DIR        folder for the outputs of several inputs, named after them\n"
         "  --format EXT         an output format for --out-dir; repeatable\n"
         "  --ai rgb|cmyk        Illustrator flavour (default rgb)\n"
         "\n"
         "Processing:\n"
         "  --size WxH           resample to WIDTHxHEIGHT pixels first (nearest neighbour)\n"
         "  --dpi N              set the resolution to N pixels per inch first\n"
         "  --steps LIST         steps to run: shape,reduce,cleanup,vectorise (or all, none);\n"
         "                       default: the auto-process flags of the settings (all)\n"
         "  --settings FILE.stg  load a settings file\n"
         "  --set NAME=VALUE     override one setting; names:\n" +
         settingNamesHelp() +
         "  --save-settings FILE.stg  write the resulting settings\n"
         "\n"
         "Running:\n"
         "  -j N                 trace N inputs in parallel\n"
         "  -q                   no progress bar\n"
         "  --report             one JSON line per input on standard output\n"
         "  -h, --help           this text\n"
         "\n"
         "Exit status: 0 all inputs traced, 1 an input failed, 2 usage error.\n";
}
