// Bridges Halden's progress sink to the engine's user-interface interface.
#include "app/engine_ui.h"

namespace {

// The context is the EngineUi address stored by haldenSinkFor.
EngineUi& uiOf(void* context) { return *static_cast<EngineUi*>(context); }

}  // namespace

// The sink keeps a pointer to `ui`, so `ui` must outlive every use of the installed sink.
HaldenProgressSink haldenSinkFor(EngineUi& ui) {
  HaldenProgressSink sink{};
  sink.context = &ui;
  // A null title is passed on as an empty string.
  sink.open = [](void* c, const char* title) { uiOf(c).progressOpen(title ? title : ""); };
  sink.step = [](void* c, int32_t position, int32_t range) {
    uiOf(c).progressStep(position, range);
  };
  sink.cancelRequested = [](void* c) { return uiOf(c).cancelRequested(); };
  sink.close = [](void* c) { uiOf(c).progressClose(); };
  return sink;
}
