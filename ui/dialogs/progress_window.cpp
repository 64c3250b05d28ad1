// The progress window laid out in twips as designed. The bar keeps real maxima and values;
// Qt's bar counts in integers, so both go over scaled by 100.
#include "ui/dialogs/progress_window.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <cmath>

#include "ui/platform/twips.h"
#include "ui/platform/window_layout.h"

namespace tallimo {

namespace {

// Scales a real amount to the bar's integer units, rounding to the nearest: 37.456 becomes 3746,
// and 100 becomes 10000.
int BarUnits(double value) { return static_cast<int>(std::lround(value * 100)); }

}  // namespace

ProgressWindow::ProgressWindow(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("Form16"));
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QString::fromUtf8(msg::kProgressCaption));
  setModal(false);
  // Closing through OK or the title bar destroys the window, not just hides it.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(TwipsToPixels(4695), TwipsToPixels(1200));

  headline = new QLabel(QString::fromUtf8(msg::kProgressHeadline), this);
  headline->setObjectName(QStringLiteral("Label1"));
  PlaceTwips(headline, 240, 120, 3855, 255);

  percentText = new QLabel(QString::fromUtf8(msg::kProgressPercent), this);
  percentText->setObjectName(QStringLiteral("Label3"));
  percentText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  PlaceTwips(percentText, 3000, 240, 1575, 255);

  bar = new QProgressBar(this);
  bar->setObjectName(QStringLiteral("ProgressBar1"));
  bar->setTextVisible(false);
  // Starts at 0 of 10000 units, the scaled form of the default maximum of 100 that Ensure also
  // sets.
  bar->setRange(0, BarUnits(100));
  bar->setValue(0);
  PlaceTwips(bar, 240, 480, 4335, 255);

  detailText = new QLabel(QString::fromUtf8(msg::kProgressDetail), this);
  detailText->setObjectName(QStringLiteral("Label2"));
  PlaceTwips(detailText, 240, 840, 3615, 255);

  okButton = new QPushButton(QStringLiteral("OK"), this);
  okButton->setObjectName(QStringLiteral("Command1"));
  PlaceTwips(okButton, 4080, 840, 495, 255);
  connect(okButton, &QPushButton::clicked, this, &QDialog::close);
}

// Creates the window on first use by any setter, hidden until Open. It resets maximum and value to
// 100 and 0 to match the new bar's range.
ProgressWindow* WindowProgressReporter::Ensure() {
  if (!window_) {
    window_ = new ProgressWindow(owner_);
    maximum_ = 100;
    value_ = 0;
  }
  return window_;
}

void WindowProgressReporter::Repaint() {
  // Before any window exists there is nothing to paint, so no events are processed either.
  if (!window_) return;
  window_->repaint();
  // Paint and window-system events only: the user cannot act while the run holds the thread.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WindowProgressReporter::Open() {
  ProgressWindow* window = Ensure();
  // An already visible window is only repainted. A window with no owner is centred on the primary
  // screen's available area; with an owner, no position is set here.
  if (!window->isVisible()) {
    if (!owner_) {
      if (const QScreen* screen = QGuiApplication::primaryScreen()) CentreOn(window, screen->availableGeometry());
    }
    window->show();
  }
  Repaint();
}

void WindowProgressReporter::SetCaption(const std::string& text) {
  Ensure()->setWindowTitle(QString::fromStdString(text));
  Repaint();
}

void WindowProgressReporter::SetHeadline(const std::string& text) {
  Ensure()->headline->setText(QString::fromStdString(text));
  Repaint();
}

void WindowProgressReporter::SetPercentText(const std::string& text) {
  Ensure()->percentText->setText(QString::fromStdString(text));
  Repaint();
}

void WindowProgressReporter::SetDetailText(const std::string& text) {
  Ensure()->detailText->setText(QString::fromStdString(text));
  Repaint();
}

void WindowProgressReporter::SetMaximum(double maximum) {
  ProgressWindow* window = Ensure();
  maximum_ = maximum;
  window->bar->setRange(0, BarUnits(maximum_));
  // The value is clamped to the new maximum before scaling. Value 150 with maximum 120 shows 12000
  // of 12000, while value_ stays 150 and fills in full if the maximum is raised later.
  window->bar->setValue(BarUnits(std::min(value_, maximum_)));
  Repaint();
}

void WindowProgressReporter::SetValue(double value) {
  ProgressWindow* window = Ensure();
  value_ = value;
  // A value over the maximum fills the bar without raising the maximum.
  window->bar->setValue(BarUnits(std::min(value_, maximum_)));
  Repaint();
}

void WindowProgressReporter::SetOkEnabled(bool enabled) {
  ProgressWindow* window = Ensure();
  window->okButton->setEnabled(enabled);
  // Enabling OK on a hidden window only sets the button; the window takes focus only while
  // visible.
  if (enabled && window->isVisible()) {
    // The finished window takes the keyboard, so Enter closes it instead of reaching the
    // window behind (and, say, asking for a file again).
    window->raise();
    window->activateWindow();
    window->okButton->setDefault(true);
    window->okButton->setFocus(Qt::OtherFocusReason);
  }
  Repaint();
}

}  // namespace tallimo
