// The background rule: with a writer's keep-background option off, the first record it meets
// in walk order whose colour is the background colour is dropped; later ones are written.
#pragma once

#include "export/export_source.h"

class BackgroundRule {
 public:
  BackgroundRule(bool keepBackground, PwColour background)
      : dropped_(keepBackground), background_(background) {}

  // True (once per writer) when this record is the one to drop.
  bool Drops(const PwCtree& record) {
    if (dropped_ || !SameColour(record.colour, background_)) return false;
    dropped_ = true;
    return true;
  }

 private:
  bool dropped_;  // starts set when the background is kept, so nothing is ever dropped
  PwColour background_;
};
