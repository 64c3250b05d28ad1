// What long outputs (printing every ledger, spreadsheet output) tell the progress window
// "Form16": texts, bar and OK button. The window implements it; tests pass a fake.
#pragma once
#include <string>

#include "core/messages.h"

namespace tallimo {

class ProgressReporter {
 public:
  virtual ~ProgressReporter() = default;
  // Shows the window; one still open from an earlier run is reused with the texts it has.
  virtual void Open() = 0;
  virtual void SetCaption(const std::string& text) = 0;
  virtual void SetHeadline(const std::string& text) = 0;     // Label1
  virtual void SetPercentText(const std::string& text) = 0;  // Label3
  virtual void SetDetailText(const std::string& text) = 0;   // Label2
  virtual void SetMaximum(double maximum) = 0;               // never 0: callers with no steps set 1
  virtual void SetValue(double value) = 0;
  virtual void SetOkEnabled(bool enabled) = 0;  // Command1
};

// The end of a run: OK enabled and the headline "処理が完了しました。".
inline void FinishProgress(ProgressReporter& progress) {
  progress.SetOkEnabled(true);
  progress.SetHeadline(msg::kProgressDone);
}

// For runs without a window (the command line).
class NullProgress final : public ProgressReporter {
 public:
  void Open() override {}
  void SetCaption(const std::string&) override {}
  void SetHeadline(const std::string&) override {}
  void SetPercentText(const std::string&) override {}
  void SetDetailText(const std::string&) override {}
  void SetMaximum(double) override {}
  void SetValue(double) override {}
  void SetOkEnabled(bool) override {}
};

}  // namespace tallimo
