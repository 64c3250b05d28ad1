// ProgressWindow laid out in twips as designed, 15 twips to a logical pixel. The bar keeps real maxima and
// values; Qt's bar counts in integers, so both go over scaled by 100.
#include "print/progress_window.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <cmath>

namespace tallimo {

namespace {

// Layout figures are twips and Px rounds them to the nearest pixel: the window's 4695 by 1200
// twips become 313 by 80 pixels, and each 255-twip row becomes 17 pixels.
constexpr int kTwipsPerPixel = 15;
int Px(int twips) { return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel)); }
void Place(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}
// Rounds the value times 100 to the nearest integer, so a fractional value keeps two decimals on
// the integer bar: 12.345 becomes 1235, and the starting maximum of 100 becomes 10000.
int BarUnits(double value) { return static_cast<int>(std::lround(value * 100)); }

}  // namespace

// A non-modal tool window that deletes itself when closed, through the OK button or the title
// bar's close button.
ProgressWindow::ProgressWindow(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("Form16"));
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QString::fromUtf8(msg::kProgressCaption));
  setModal(false);
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(Px(4695), Px(1200));

  Label1 = new QLabel(QString::fromUtf8(msg::kProgressHeadline), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Place(Label1, 240, 120, 3855, 255);

  Label3 = new QLabel(QString::fromUtf8(msg::kProgressPercent), this);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Place(Label3, 3000, 240, 1575, 255);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setTextVisible(false);
  // The bar starts at 0 of 10000 units, matching the 0 and 100 that Ensure gives value_ and
  // maximum_ when it makes the window.
  ProgressBar1->setRange(0, BarUnits(100));
  ProgressBar1->setValue(0);
  Place(ProgressBar1, 240, 480, 4335, 255);

  Label2 = new QLabel(QString::fromUtf8(msg::kProgressDetail), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Place(Label2, 240, 840, 3615, 255);

  Command1 = new QPushButton(QStringLiteral("OK"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Place(Command1, 4080, 840, 495, 255);
  connect(Command1, &QPushButton::clicked, this, &QDialog::close);
}

// Makes the window on first use and resets the stored maximum and value to the new bar's defaults,
// so every setter works before Open has been called.
ProgressWindow* WindowProgressReporter::Ensure() {
  if (!form_) {
    form_ = new ProgressWindow(owner_);
    maximum_ = 100;
    value_ = 0;
  }
  return form_;
}

// Does nothing until a window exists.
void WindowProgressReporter::Repaint() {
  if (!form_) return;
  form_->repaint();
  // Paint and window-system events only: the user cannot act while the run holds the thread.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WindowProgressReporter::Open() {
  ProgressWindow* form = Ensure();
  if (!form->isVisible()) {
    // A window without an owner is centred on the primary screen's available area; with an owner,
    // Qt's own placement stands.
    if (!owner_) {
      if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        form->move(area.center() - QPoint(form->width() / 2, form->height() / 2));
      }
    }
    form->show();
  }
  Repaint();
}

void WindowProgressReporter::SetCaption(const std::string& text) {
  Ensure()->setWindowTitle(QString::fromStdString(text));
  Repaint();
}

void WindowProgressReporter::SetHeadline(const std::string& text) {
  Ensure()->Label1->setText(QString::fromStdString(text));
  Repaint();
}

void WindowProgressReporter::SetPercentText(const std::string& text) {
  Ensure()->Label3->setText(QString::fromStdString(text));
  Repaint();
}

void WindowProgressReporter::SetDetailText(const std::string& text) {
  Ensure()->Label2->setText(QString::fromStdString(text));
  Repaint();
}

// Only the value shown on the bar is capped at the maximum; value_ stays as given. With value 150
// and maximum 100 the bar shows 10000; raising the maximum to 200 then shows 15000 of 20000.
void WindowProgressReporter::SetMaximum(double maximum) {
  ProgressWindow* form = Ensure();
  maximum_ = maximum;
  form->ProgressBar1->setRange(0, BarUnits(maximum_));
  form->ProgressBar1->setValue(BarUnits(std::min(value_, maximum_)));
  Repaint();
}

void WindowProgressReporter::SetValue(double value) {
  ProgressWindow* form = Ensure();
  value_ = value;
  form->ProgressBar1->setValue(BarUnits(std::min(value_, maximum_)));
  Repaint();
}

void WindowProgressReporter::SetOkEnabled(bool enabled) {
  Ensure()->Command1->setEnabled(enabled);
  Repaint();
}

}  // namespace tallimo
