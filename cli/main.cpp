// dorn-trace: traces raster images into vector artwork from the command line.
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "app/process_settings.h"
#include "cli/terminal_ui.h"
#include "cli/trace_job.h"
#include "cli/trace_options.h"
#include "halden/halden.h"

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

// Traces every input on `jobs` threads; results in input order.
std::vector<TraceResult> traceAll(const TraceOptions& options, TerminalUi& ui) {
  // The results vector is sized up front, so each worker writes only its own slot and the order
  // matches the inputs. next++ hands each index to exactly one thread.
  std::vector<TraceResult> results(options.inputs.size());
  std::atomic<size_t> next{0};
  auto worker = [&] {
    // i is assigned inside the condition. A thread stops once the shared counter passes the input
    // count.
    for (size_t i; (i = next++) < results.size();) {
      results[i] = traceInput(options, i, ui);
      if (!results[i].ok) ui.printError("dorn-trace: " + results[i].error);
      ui.inputFinished();
    }
  };
  // The thread count is capped at the input count, and the calling thread is itself a worker. With
  // jobs 4 and 2 inputs, one extra thread starts; with jobs 0 or 1, the caller traces everything.
  const size_t threads = std::min<size_t>(static_cast<size_t>(options.jobs), results.size());
  std::vector<std::thread> pool;
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& thread : pool) thread.join();
  return results;
}

}  // namespace

int main(int argc, char** argv) {
  TraceOptions options;
  std::string error;
  if (!parseTraceOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "dorn-trace: %s\nTry 'dorn-trace --help'.\n", error.c_str());
    return ExitUsage;
  }
  if (options.help) {
    std::fputs(usageText().c_str(), stdout);
    return ExitOk;
  }
  // Settings are saved before any tracing, even when there are no inputs, in which case the
  // program then exits with 0.
  if (!options.saveSettingsPath.empty()) {
    const std::string path = withStgExtension(options.saveSettingsPath);
    if (!options.settings.writeToFile(path)) {
      std::fprintf(stderr, "dorn-trace: %s: cannot write the settings file\n", path.c_str());
      return ExitFailed;
    }
  }
  if (options.inputs.empty()) return ExitOk;

  TerminalUi ui(!options.quiet, options.inputs.size());
  const HaldenProgressSink sink = haldenSinkFor(ui);
  // The sink is passed by address, so it must stay alive until it is reset below, after every
  // worker has joined.
  halden_setProgressSink(&sink);
  const std::vector<TraceResult> results = traceAll(options, ui);
  halden_setProgressSink(nullptr);
  ui.finish();

  // A report line is printed for every result in input order. The exit code is 1 if any input
  // failed.
  bool allOk = true;
  for (const TraceResult& result : results) {
    if (options.report) std::printf("%s\n", reportLine(result).c_str());
    allOk = allOk && result.ok;
  }
  return allOk ? ExitOk : ExitFailed;
}
