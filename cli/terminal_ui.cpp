// Progress bar and messages of the command-line tracer on standard error.
#include "cli/terminal_ui.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace {

constexpr int BarWidth = 30;
constexpr auto RedrawInterval = std::chrono::milliseconds(100);

}  // namespace

// The bar is drawn only when it was asked for and stderr is a terminal. Error lines print either
// way.
TerminalUi::TerminalUi(bool showProgress, size_t inputCount)
    : enabled_(showProgress && isatty(STDERR_FILENO)), inputCount_(inputCount) {}

void TerminalUi::showMessage(const std::string& text) { printError("dorn-trace: " + text); }

void TerminalUi::progressOpen(const std::string&) {
  std::lock_guard lock(mutex_);
  percent_ = 0;
  drawLocked(true);
}

// A range of 0 or less is ignored to avoid dividing by zero. Position 3 of 8 gives 37.
void TerminalUi::progressStep(int32_t position, int32_t range) {
  std::lock_guard lock(mutex_);
  if (range <= 0) return;
  percent_ = static_cast<int>(100.0 * position / range);
  drawLocked(false);
}

// -1 empties the bar and hides the percentage. Being an unforced draw, it may be skipped within
// 100 ms of the last one.
void TerminalUi::progressClose() {
  std::lock_guard lock(mutex_);
  percent_ = -1;
  drawLocked(false);
}

void TerminalUi::stepStarted(const std::string& input, const std::string& step) {
  std::lock_guard lock(mutex_);
  label_ = std::filesystem::path(input).filename().string() + ": " + step;
  percent_ = -1;
  drawLocked(true);
}

void TerminalUi::inputFinished() {
  std::lock_guard lock(mutex_);
  ++finished_;
  drawLocked(true);
}

// The bar line is cleared first so the message does not run on after it, and the bar is then
// redrawn below the message.
void TerminalUi::printError(const std::string& line) {
  std::lock_guard lock(mutex_);
  clearLocked();
  std::fprintf(stderr, "%s\n", line.c_str());
  drawLocked(true);
}

// With enabled_ false, every later draw returns at once.
void TerminalUi::finish() {
  std::lock_guard lock(mutex_);
  clearLocked();
  enabled_ = false;
}

void TerminalUi::clearLocked() {
  if (!drawn_) return;
  // Carriage return goes back to the start of the line, and ESC [K erases to its end.
  std::fputs("\r\033[K", stderr);
  drawn_ = false;
}

// Unforced redraws happen at most once per 100 ms, while forced ones always draw. At 37 percent,
// 37 * 30 / 100 = 11 '#' are drawn, followed by 19 '.'.
void TerminalUi::drawLocked(bool force) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  if (!force && now - lastDraw_ < RedrawInterval) return;
  lastDraw_ = now;
  const int filled = percent_ < 0 ? 0 : percent_ * BarWidth / 100;
  std::string bar(static_cast<size_t>(filled), '#');
  bar.resize(BarWidth, '.');
  std::fprintf(stderr, "\r\033[K[%zu/%zu] [%s] %s", finished_, inputCount_, bar.c_str(),
               label_.c_str());
  if (percent_ >= 0) std::fprintf(stderr, " %d%%", percent_);
  std::fflush(stderr);
  drawn_ = true;
}
