// The settings used last, kept as "last.stg" in the user's configuration folder.
#pragma once

#include "app/process_settings.h"

// Reads "last.stg" when it exists, else sets the defaults. The derived values are those stored.
void loadLastSettings(CProcessSettings& settings);
// Writes "last.stg", creating the configuration folder; false when it cannot be written.
bool saveLastSettings(const CProcessSettings& settings);
