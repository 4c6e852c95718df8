// The settings that --set NAME=VALUE can change, with their ranges, and --steps.
#pragma once

#include <string>

#include "app/process_settings.h"

// Sets one parameter or output option; false with the reason for an unknown name or a value
// out of range. The derived values are recomputed.
bool applySetting(CProcessSettings& settings, const std::string& assignment, std::string& error);

// Sets the four auto-process flags from a comma-separated list of shape, reduce, cleanup,
// vectorise (or "all", "none"); false with the reason for an unknown step.
bool applySteps(CProcessSettings& settings, const std::string& list, std::string& error);

// One line per name: "  name (range): meaning".
std::string settingNamesHelp();
