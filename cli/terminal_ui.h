// The command-line tracer's user interface: messages on standard error, every question
// answered yes (the tracer never asks), and a one-line progress bar while a terminal is
// attached. Shared by all jobs running in parallel.
#pragma once

#include <chrono>
#include <mutex>
#include <string>

#include "app/engine_ui.h"

class TerminalUi : public EngineUi {
 public:
  // `showProgress`: draw the bar (only when standard error is a terminal).
  TerminalUi(bool showProgress, size_t inputCount);

  void showMessage(const std::string& text) override;
  bool askOkCancel(const std::string&) override { return true; }
  bool askYesNo(const std::string&) override { return true; }
  void progressOpen(const std::string& title) override;
  void progressStep(int32_t position, int32_t range) override;
  void progressClose() override;

  // The step a job has begun, shown at the start of the bar.
  void stepStarted(const std::string& input, const std::string& step);
  // One more input finished.
  void inputFinished();
  // Writes a line to standard error above the bar.
  void printError(const std::string& line);
  // Clears the bar.
  void finish();

 private:
  void drawLocked(bool force);
  void clearLocked();

  std::mutex mutex_;
  bool enabled_;
  size_t inputCount_;
  size_t finished_ = 0;
  std::string label_;
  int percent_ = -1;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point lastDraw_{};
};
