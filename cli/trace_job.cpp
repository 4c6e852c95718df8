// One input through the engine, timed step by step.
#include "cli/trace_job.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>

#include "app/image_processor.h"
#include "app/raster_files.h"
#include "app/vector_output.h"

namespace {

// Runs `step` under its name, recording its duration in milliseconds.
bool timed(TraceResult& result, TerminalUi& ui, const char* name,
           const std::function<bool()>& step) {
  // Announces the step before the clock starts, and records the time whether the step succeeds or
  // fails.
  ui.stepStarted(result.input, name);
  const auto start = std::chrono::steady_clock::now();
  const bool ok = step();
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  result.stepMs.emplace_back(name, took.count());
  return ok;
}

// Non-group records count as outlines with (pointCount - 1) / 3 whole segments each: 7 points give
// 2, 6 points give 1. walkTree takes a non-const tree; the callback only reads.
void countOutlines(const PwCtree* tree, TraceResult& result) {
  walkTree(const_cast<PwCtree*>(tree), [&](PwCtree* record, int) {
    if (record->isGroup != 0) return;
    ++result.records;
    if (record->pointCount > 1) result.segments += (record->pointCount - 1) / 3;
  });
}

bool fail(TraceResult& result, const std::string& error) {
  result.error = error;
  return false;
}

// Writes the outputs of one kind (raster or vector); stops at the first failure.
bool writeOutputs(CImageProcessor& engine, const std::vector<std::string>& outputs, bool vector,
                  TraceResult& result) {
  // Outputs of the other kind are skipped; files written before a failure stay on disk and stay
  // listed in `written`.
  for (const std::string& output : outputs) {
    if (isVectorExtension(lowerExtension(output)) != vector) continue;
    if (!engine.SaveImageAs(output)) return fail(result, engine.lastError());
    result.written.push_back(output);
  }
  return true;
}

bool hasVectorOutput(const std::vector<std::string>& outputs) {
  for (const std::string& output : outputs)
    if (isVectorExtension(lowerExtension(output))) return true;
  return false;
}

bool runSteps(const TraceOptions& options, size_t index, CImageProcessor& engine,
              TerminalUi& ui, TraceResult& result) {
  const CProcessSettings& s = options.settings;
  const std::vector<std::string> outputs = outputsFor(options, index);
  if (!timed(result, ui, "open", [&] { return engine.OpenWithSizeCheck(result.input); }))
    return fail(result, engine.lastError());
  result.width = engine.width();
  result.height = engine.height();
  // With only --dpi the pixel size is kept; with only --size the engine's resolution is rounded:
  // 11811 gives 11811 * 72 / 2834 + 0.5 = 300.57, truncated to 300.
  if (options.size || options.dpi) {
    const int dpi = options.dpi.value_or(
        static_cast<int>(std::trunc(engine.resolution() * 72.0 / 2834.0 + 0.5)));
    const auto [w, h] = options.size.value_or(std::pair{engine.width(), engine.height()});
    if (!timed(result, ui, "resize", [&] { return engine.ResizeImage(w, h, dpi); }))
      return fail(result, engine.lastError());
  }
  // A failed optional step ends the job; later steps and all outputs are skipped.
  if (s.autoShape && !timed(result, ui, "shape", [&] { return engine.Shape(); }))
    return fail(result, result.input + ": shaping failed");
  if (s.autoReduce && !timed(result, ui, "reduce", [&] { return engine.ReduceColours(); }))
    return fail(result, result.input + ": colour reduction failed");
  if (s.autoCleanup && !timed(result, ui, "cleanup", [&] { return engine.Cleanup(); }))
    return fail(result, result.input + ": cleanup failed");
  // Raster outputs come before vectorising, so they hold the image as shaped, reduced and cleaned.
  if (!timed(result, ui, "save raster", [&] { return writeOutputs(engine, outputs, false, result); }))
    return false;
  // Curves are built when the setting asks for them or when some output needs them.
  if (!s.autoVectorise && !hasVectorOutput(outputs)) return true;
  // BuildCurves' own result is ignored; the outline tree below decides success.
  timed(result, ui, "vectorise", [&] {
    engine.BuildCurves();
    return true;
  });
  // Without a tree, a job with only raster outputs still succeeds; otherwise the message adds a
  // cleanup hint unless the image was cleaned or indexed on loading.
  if (!engine.outlineTree()) {
    if (!hasVectorOutput(outputs)) return true;
    return fail(result, result.input + (s.autoVectorise
                                            ? ": vectorisation failed"
                                            : ": not vectorised (the vectorise step is off)") +
                            (engine.cleaned() || engine.indexedOnLoad()
                                 ? ""
                                 : "; the image needs the cleanup step first"));
  }
  // Set before saving so that .ai outputs use the --ai flavour.
  engine.setIllustratorVariant(options.illustratorVariant);
  return timed(result, ui, "save vector", [&] { return writeOutputs(engine, outputs, true, result); });
}

void appendJsonString(std::string& out, const std::string& text) {
  out += '"';
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

}  // namespace

// A fresh engine per call means parallel jobs share only `ui`; it writes no snapshots and starts
// from the parsed settings.
TraceResult traceInput(const TraceOptions& options, size_t index, TerminalUi& ui) {
  TraceResult result;
  result.input = options.inputs[index];
  CImageProcessor engine(ui, EngineOptions{.writeSnapshots = false, .useLastSettings = false});
  engine.settings() = options.settings;
  result.ok = runSteps(options, index, engine, ui, result);
  // Read even after a failure, so the report shows how far the job got; a negative colour count is
  // reported as 0.
  result.stage = engine.stage();
  result.colours = engine.colourCount() < 0 ? 0 : engine.colourCount();
  if (engine.outlineTree()) countOutlines(engine.outlineTree(), result);
  return result;
}

// The error field appears only on failure; step times keep their run order with one decimal
// (12.345 prints as 12.3).
std::string reportLine(const TraceResult& r) {
  std::string line = "{\"input\":";
  appendJsonString(line, r.input);
  line += ",\"ok\":" + std::string(r.ok ? "true" : "false");
  if (!r.ok) {
    line += ",\"error\":";
    appendJsonString(line, r.error);
  }
  line += ",\"width\":" + std::to_string(r.width) + ",\"height\":" + std::to_string(r.height) +
          ",\"stage\":" + std::to_string(r.stage) + ",\"colours\":" + std::to_string(r.colours) +
          ",\"records\":" + std::to_string(r.records) +
          ",\"segments\":" + std::to_string(r.segments) + ",\"ms\":{";
  for (size_t i = 0; i < r.stepMs.size(); ++i) {
    if (i) line += ',';
    appendJsonString(line, r.stepMs[i].first);
    char ms[32];
    std::snprintf(ms, sizeof ms, ":%.1f", r.stepMs[i].second);
    line += ms;
  }
  line += "},\"outputs\":[";
  for (size_t i = 0; i < r.written.size(); ++i) {
    if (i) line += ',';
    appendJsonString(line, r.written[i]);
  }
  return line + "]}";
}
