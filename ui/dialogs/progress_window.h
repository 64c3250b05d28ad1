// The progress window "処理中..." that long runs show, and the ProgressReporter that drives it and
// repaints it between steps so it visibly advances while the run holds the only thread.
#pragma once
#include <QDialog>
#include <QPointer>

#include "print/progress_reporter.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace tallimo {

class ProgressWindow : public QDialog {
  Q_OBJECT
 public:
  explicit ProgressWindow(QWidget* owner = nullptr);

  QLabel* headline = nullptr;       // Label1
  QLabel* percentText = nullptr;    // Label3
  QProgressBar* bar = nullptr;      // ProgressBar1
  QLabel* detailText = nullptr;     // Label2
  QPushButton* okButton = nullptr;  // Command1: closes and unloads the window
};

class WindowProgressReporter : public ProgressReporter {
 public:
  // owner: the report dialog for the Excel outputs, none for the direct all-accounts print.
  explicit WindowProgressReporter(QWidget* owner = nullptr) : owner_(owner) {}

  void Open() override;
  void SetCaption(const std::string& text) override;
  void SetHeadline(const std::string& text) override;
  void SetPercentText(const std::string& text) override;
  void SetDetailText(const std::string& text) override;
  void SetMaximum(double maximum) override;
  void SetValue(double value) override;
  void SetOkEnabled(bool enabled) override;

  // The window while it is open; null once OK has closed it.
  ProgressWindow* Window() const { return window_; }

 private:
  ProgressWindow* Ensure();
  void Repaint();

  QWidget* owner_;
  QPointer<ProgressWindow> window_;
  double maximum_ = 100;
  double value_ = 0;
};

}  // namespace tallimo
