// The table of settings names for --set, each tied to a field of the settings record.
#include "cli/setting_names.h"

#include <charconv>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <vector>

namespace {

// low and high are inclusive bounds that applySetting checks before calling set, which stores the
// value into the settings.
struct SettingName {
  const char* name;
  double low;
  double high;
  const char* meaning;
  std::function<void(CProcessSettings&, double)> set;
};

// The value is cast to the member's type. Integer fields have already had fractions rejected by
// applySetting, so 12.0 is stored as 12.
template <typename Field>
std::function<void(CProcessSettings&, double)> field(Field CProcessSettings::*member) {
  return [member](CProcessSettings& s, double v) { s.*member = static_cast<Field>(v); };
}

// Built once on first call. This order is both the lookup order and the order of the help text.
const std::vector<SettingName>& settingNames() {
  static const std::vector<SettingName> names = {
      {"edge-sensitivity", 1, 100, "shaping: how readily colour edges are kept",
       field(&CProcessSettings::edgeSensitivity)},
      {"shaping-parameter", -1000000, 1000000, "shaping: passed to the shaping filter",
       field(&CProcessSettings::shapingParameter)},
      {"colour-tolerance", 0, 100, "colour reduction: how far colours may be merged",
       field(&CProcessSettings::colourTolerance)},
      {"optimize", 0, 1, "colour reduction: 1 lets the palette search pick the colour count",
       field(&CProcessSettings::optimize)},
      {"max-colours", 1, 256, "colour reduction: colour count when optimize is 0",
       field(&CProcessSettings::maxColours)},
      {"speckle-tolerance", 0, 100, "cleanup: size of the speckles removed",
       field(&CProcessSettings::speckleTolerance)},
      {"cleanup-tolerance", 1, 100, "cleanup: how close colours must be to merge",
       field(&CProcessSettings::cleanupTolerance)},
      {"bezier-tolerance", 0.1, 10, "vectorisation: curve fitting tolerance in pixels",
       field(&CProcessSettings::bezierTolerance)},
      {"dxf-version", 0, 1, "DXF: 0 with header and tables, 1 entities only",
       field(&CProcessSettings::dxfVersion)},
      {"dxf-units", 0, 2, "DXF: 0 centimetres, 1 metres, 2 inches",
       field(&CProcessSettings::dxfUnits)},
      {"dxf-file-by-colour", 0, 1, "DXF: one file per colour", 
       field(&CProcessSettings::dxfFileByColour)},
      {"ai-line-width", 0, 1000, "AI: stroke width in tenths of a point",
       field(&CProcessSettings::aiLineWidth)},
      {"ai-no-colour", 0, 1, "AI: outlines only, without colours",
       field(&CProcessSettings::aiNoColour)},
      {"wmf-line-width", 0, 1000, "WMF: pen width", field(&CProcessSettings::wmfLineWidth)},
      {"wmf-no-colour", 0, 1, "WMF: outlines only", field(&CProcessSettings::wmfNoColour)},
      {"wmf-file-by-colour", 0, 1, "WMF: one file per colour",
       field(&CProcessSettings::wmfFileByColour)},
      {"emf-line-width", 0, 1000, "EMF: pen width", field(&CProcessSettings::emfLineWidth)},
      {"emf-no-colour", 0, 1, "EMF: outlines only", field(&CProcessSettings::emfNoColour)},
      {"keep-background", 0, 1, "all vector formats: 0 drops the background shape",
       [](CProcessSettings& s, double v) {
         // Any nonzero value becomes 1 in all four flags. SVG follows as well, because the export
         // options take SVG's choice from aiKeepBackground.
         const uint8_t keep = v != 0 ? 1 : 0;
         s.dxfKeepBackground = s.aiKeepBackground = s.wmfKeepBackground = keep;
         s.emfKeepBackground = keep;
       }},
  };
  return names;
}

// strtod must consume the whole text, so "12abc" or a trailing space fails while leading spaces
// are accepted. value == value rejects NaN; "inf" parses but fails every range check.
bool parseNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && value == value;
}

// Only bezier-tolerance takes fractions; every other name needs a whole number.
bool isIntegral(const SettingName& name) { return std::string(name.name) != "bezier-tolerance"; }

}  // namespace

bool applySetting(CProcessSettings& settings, const std::string& assignment, std::string& error) {
  // Splits at the first '=', so "a=b=c" has the name "a" and the text "b=c", which then fails to
  // parse. An empty name is reported as unknown.
  const size_t equals = assignment.find('=');
  if (equals == std::string::npos) {
    error = "--set expects NAME=VALUE, got '" + assignment + "'";
    return false;
  }
  const std::string name = assignment.substr(0, equals);
  const std::string text = assignment.substr(equals + 1);
  for (const SettingName& known : settingNames()) {
    if (name != known.name) continue;
    double value = 0;
    // For example, "max-colours=300" parses and is whole but exceeds 256, and
    // "bezier-tolerance=0.05" is below 0.1. Both get the same "not a number in range" message.
    if (!parseNumber(text, value) || (isIntegral(known) && value != static_cast<long>(value)) ||
        value < known.low || value > known.high) {
      std::ostringstream range;
      range << known.low << ".." << known.high;
      error = "--set " + name + ": '" + text + "' is not a " +
              (isIntegral(known) ? "whole number" : "number") + " in " + range.str();
      return false;
    }
    known.set(settings, value);
    // Derived values are recomputed after every single --set, so they always match the fields just
    // changed.
    settings.recomputeDerived();
    return true;
  }
  error = "--set: unknown setting '" + name + "' (see --help)";
  return false;
}

// The list replaces all four flags rather than adding to them, so "--steps shape" turns the other
// three off. An empty item, as in ",shape", is an unknown step.
bool applySteps(CProcessSettings& settings, const std::string& list, std::string& error) {
  bool shape = false, reduce = false, cleanup = false, vectorise = false;
  std::istringstream items(list);
  std::string step;
  while (std::getline(items, step, ',')) {
    if (step == "shape") shape = true;
    else if (step == "reduce") reduce = true;
    else if (step == "cleanup") cleanup = true;
    else if (step == "vectorise" || step == "vectorize") vectorise = true;
    else if (step == "all") shape = reduce = cleanup = vectorise = true;
    else if (step == "none") continue;
    else {
      error = "--steps: unknown step '" + step + "' (shape, reduce, cleanup, vectorise)";
      return false;
    }
  }
  // The flags are written only after the whole list has parsed, so an unknown step leaves the
  // settings unchanged.
  settings.autoShape = shape;
  settings.autoReduce = reduce;
  settings.autoCleanup = cleanup;
  settings.autoVectorise = vectorise;
  return true;
}

// Bounds use default stream formatting, so -1000000 prints as -1e+06 here and in the --set error
// message.
std::string settingNamesHelp() {
  std::ostringstream out;
  for (const SettingName& known : settingNames())
    out << "  " << known.name << " (" << known.low << ".." << known.high << "): " << known.meaning
        << "\n";
  return out.str();
}
