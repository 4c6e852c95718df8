// What the engine asks of a user interface: a message, a question, the wait cursor and the
// progress of long steps. The command-line tracer and the desktop program implement it; the
// engine itself never prints.
#pragma once

#include <cstdint>
#include <string>

#include "halden/halden.h"

class EngineUi {
 public:
  virtual ~EngineUi() = default;

  virtual void showMessage(const std::string& text) = 0;
  // OK/Cancel and Yes/No questions; true for OK and Yes.
  virtual bool askOkCancel(const std::string& text) = 0;
  virtual bool askYesNo(const std::string& text) = 0;

  // The wait cursor, shown between a begin and its end (calls may nest).
  virtual void beginWait() {}
  virtual void endWait() {}

  // Progress of a long piece of work: opened with a title, stepped, closed. A true result of
  // cancelRequested asks the work to stop.
  virtual void progressOpen(const std::string& /*title*/) {}
  virtual void progressStep(int32_t /*position*/, int32_t /*range*/) {}
  virtual bool cancelRequested() { return false; }
  virtual void progressClose() {}
};

// A user interface that shows nothing, answers every question with OK/Yes and never cancels.
class SilentUi : public EngineUi {
 public:
  void showMessage(const std::string&) override {}
  bool askOkCancel(const std::string&) override { return true; }
  bool askYesNo(const std::string&) override { return true; }
};

// Shows the wait cursor for the lifetime of the object.
class WaitCursor {
 public:
  explicit WaitCursor(EngineUi& ui) : ui_(ui) { ui_.beginWait(); }
  ~WaitCursor() { ui_.endWait(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  EngineUi& ui_;
};

// A Halden progress sink that forwards to `ui`; install it with halden_setProgressSink.
HaldenProgressSink haldenSinkFor(EngineUi& ui);
