// What long outputs tell the progress window, so that engines report progress without
// knowing the window; tests pass a recording fake, the command line passes nothing.
#pragma once
#include <string>

namespace tallimo {

class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void SetCaption(const std::string& text) = 0;     // window caption
  virtual void SetHeadline(const std::string& text) = 0;    // the top line, e.g. "処理が完了しました。"
  virtual void SetDetail(const std::string& text) = 0;      // detail text
  virtual void SetPercentText(const std::string& text) = 0;
  virtual void SetMaximum(int maximum) = 0;
  virtual void SetValue(int value) = 0;
  virtual void SetOkEnabled(bool enabled) = 0;
};

// A sink that ignores everything.
class NullProgress final : public ProgressSink {
 public:
  void SetCaption(const std::string&) override {}
  void SetHeadline(const std::string&) override {}
  void SetDetail(const std::string&) override {}
  void SetPercentText(const std::string&) override {}
  void SetMaximum(int) override {}
  void SetValue(int) override {}
  void SetOkEnabled(bool) override {}
};

}  // namespace tallimo
