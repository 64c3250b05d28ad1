#include "ui/platform/window_state.h"

#include <cmath>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QHeaderView>
#include <QMainWindow>
#include <QTableView>
#include <QTimer>

#include "core/settings_keys.h"
#include "settings/ini_file.h"
#include "ui/platform/geometry_check.h"
#include "ui/models/journal_model.h"
#include "ui/platform/twips.h"
#include "ui/platform/window_settings.h"

namespace tallimo {

WindowState::WindowState(QMainWindow& window, std::function<void(const std::string&)> showBookPath)
    : QObject(&window), window_(window), showBookPath_(std::move(showBookPath)) {
  for (int column = 0; column < kJournalColumnCount; ++column)
    columnTwips_[column] = kJournalColumns[column].widthTwips;
  window_.installEventFilter(this);
}

void WindowState::SetBookPath(const std::string& path) {
  bookPath_ = path;
  if (showBookPath_) showBookPath_(bookPath_);
}

void WindowState::TrackColumns(QTableView* journalList) {
  journalList_ = journalList;
  for (int column = 0; column < kJournalColumnCount; ++column) SetColumnTwips(column, columnTwips_[column]);
  connect(journalList_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int newSize) {
    if (!settingColumnWidths_ && column >= 0 && column < kJournalColumnCount) {
      columnTwips_[column] = static_cast<double>(newSize) * kTwipsPerPixel;
    }
  });
}

std::vector<double> WindowState::ColumnWidthsTwips() const { return {columnTwips_.begin(), columnTwips_.end()}; }

void WindowState::ShowColumnWidth(int column, int pixels) {
  const bool setting = settingColumnWidths_;
  settingColumnWidths_ = true;
  journalList_->setColumnWidth(column, pixels);
  settingColumnWidths_ = setting;
}

void WindowState::SetColumnTwips(int column, double twips) {
  columnTwips_[column] = twips;
  settingColumnWidths_ = true;
  journalList_->setColumnWidth(column, TwipsToPixels(twips));
  settingColumnWidths_ = false;
}

void WindowState::SetOuterGeometryTwips(double left, double top, double width, double height) {
  const QRect outer(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
  if (designOuter_.isNull()) designOuter_ = outer;  // the first geometry is the design's
  const int extraWidth = window_.frameGeometry().width() - window_.geometry().width();
  const int extraHeight = window_.frameGeometry().height() - window_.geometry().height();
  window_.move(outer.topLeft());
  window_.resize(std::max(1, outer.width() - extraWidth), std::max(1, outer.height() - extraHeight));
  // Before the first show the frame's size is unknown; it is taken off once shown.
  if (!window_.isVisible()) wantedOuterGeometry_ = outer;
}

bool WindowState::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && event->type() == QEvent::Show) CorrectForFrameOnceShown();
  return QObject::eventFilter(watched, event);
}

void WindowState::CorrectForFrameOnceShown() {
  if (wantedOuterGeometry_.isNull()) return;
  QTimer::singleShot(0, this, [this] {
    const QRect wanted = wantedOuterGeometry_;
    wantedOuterGeometry_ = QRect();
    if (window_.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
    const int extraWidth = window_.frameGeometry().width() - window_.geometry().width();
    const int extraHeight = window_.frameGeometry().height() - window_.geometry().height();
    const bool untouched = restoredTwips_ && window_.geometry() == innerAtRestore_;
    if (extraWidth > 0 || extraHeight > 0) window_.resize(wanted.width() - extraWidth, wanted.height() - extraHeight);
    if (untouched) innerAtRestore_ = window_.geometry();
  });
}

void WindowState::RestoreGeometry(const std::string& iniFile) {
  auto read = [&iniFile](SettingKey setting) { return ReadIniValue(iniFile, setting.section, setting.key); };
  const std::optional<StoredWindowState> stored = SettingWindowState(read(setting::kWindowState));
  if (!stored || *stored == StoredWindowState::Minimised) return;
  const std::optional<double> height = SettingNumber(read(setting::kWindowHeight));
  const std::optional<double> width = SettingNumber(read(setting::kWindowWidth));
  const std::optional<double> top = SettingNumber(read(setting::kWindowTop));
  const std::optional<double> left = SettingNumber(read(setting::kWindowLeft));
  if (!height || !width || !top || !left) return;
  QList<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) screens << screen->geometry();
  const auto pixels = [](double twips) { return std::abs(twips) < 1e9 ? TwipsToPixels(twips) : -1; };
  if (!UsableOuterGeometry(QRect(pixels(*left), pixels(*top), pixels(*width), pixels(*height)), screens)) {
    // A hand-edited or foreign settings file: the design size on the primary screen instead.
    const QRect primary = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
    const QRect design = DesignGeometryOn(designOuter_, primary);
    SetOuterGeometryTwips(design.x() * kTwipsPerPixel, design.y() * kTwipsPerPixel, design.width() * kTwipsPerPixel,
                          design.height() * kTwipsPerPixel);
    return;
  }
  SetOuterGeometryTwips(*left, *top, *width, *height);
  // Until the user moves or resizes the window, the exit writes back exactly what was read: a
  // frame the window manager adds later must not be counted into the size start after start.
  restoredTwips_ = {*left, *top, *width, *height};
  innerAtRestore_ = window_.geometry();
  if (*stored == StoredWindowState::Maximised) {
    window_.setWindowState((window_.windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
  } else {
    window_.setWindowState(window_.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  }
}

void WindowState::RestoreColumnWidths(const std::string& iniFile) {
  const std::optional<std::vector<double>> widths =
      SettingColumnWidths(ReadIniValue(iniFile, setting::kColumnWidths.section, setting::kColumnWidths.key), kJournalColumnCount);
  if (!widths) return;
  for (std::size_t column = 0; column < widths->size(); ++column) {
    SetColumnTwips(static_cast<int>(column), (*widths)[column]);
  }
}

void WindowState::Write(const std::string& iniFile) const {
  const QRect frame = window_.frameGeometry();
  const StoredWindowState shown = window_.isMinimized()   ? StoredWindowState::Minimised
                                  : window_.isMaximized() ? StoredWindowState::Maximised
                                                          : StoredWindowState::Normal;
  std::array<double, 4> outer{
      static_cast<double>(frame.x() * kTwipsPerPixel), static_cast<double>(frame.y() * kTwipsPerPixel),
      static_cast<double>(frame.width() * kTwipsPerPixel), static_cast<double>(frame.height() * kTwipsPerPixel)};
  if (restoredTwips_ && shown == StoredWindowState::Normal && window_.geometry() == innerAtRestore_)
    outer = *restoredTwips_;
  const auto twips = [](double value) { return std::to_string(static_cast<long long>(value)); };
  WriteIniValues(iniFile, {
                              {setting::kLastBook.section, setting::kLastBook.key, bookPath_},
                              {setting::kWindowHeight.section, setting::kWindowHeight.key, twips(outer[3])},
                              {setting::kWindowWidth.section, setting::kWindowWidth.key, twips(outer[2])},
                              {setting::kWindowTop.section, setting::kWindowTop.key, twips(outer[1])},
                              {setting::kWindowLeft.section, setting::kWindowLeft.key, twips(outer[0])},
                              {setting::kWindowState.section, setting::kWindowState.key, std::to_string(static_cast<int>(shown))},
                              {setting::kColumnWidths.section, setting::kColumnWidths.key, ColumnWidthsText(ColumnWidthsTwips())},
                          });
}

}  // namespace tallimo
