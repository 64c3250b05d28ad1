/*
 * Restores the main window's geometry and journal column widths from the settings file at
 * start-up, follows them while the program runs, and writes them back with the book path at exit.
 * Settings give the outer size in twips but Qt sizes the inner area, so the frame's size is taken
 * off. Before the window is shown the frame is not yet known, so the wanted outer rectangle is
 * held until the event filter sees a frame and corrects the size. restored_ records what start-up
 * read so that Write can hand back an untouched geometry exactly. The first SetOuterGeometryTwips
 * call fixes the design geometry that RestoreGeometry falls back to.
 */
#include "ui/platform/window_state.h"

#include <cmath>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QHeaderView>
#include <QMainWindow>
#include <QTableView>
#include <QTimer>

#include "book/book_guard.h"
#include "core/settings_keys.h"
#include "settings/ini_file.h"
#include "ui/platform/geometry_check.h"
#include "ui/models/journal_model.h"
#include "ui/platform/twips.h"
#include "ui/platform/window_settings.h"

namespace tallimo {

WindowState::WindowState(QMainWindow& window, std::function<void(const std::string&)> showBookPath)
    : QObject(&window), window_(window), showBookPath_(std::move(showBookPath)) {
  // Widths start from the journal's design widths, so a missing or refused setting leaves those in
  // place.
  for (int column = 0; column < kJournalColumnCount; ++column)
    columnTwips_[column] = kJournalColumns[column].widthTwips;
  // The filter is what lets eventFilter see the window's Show, Move and Resize events.
  window_.installEventFilter(this);
}

void WindowState::SetBookPath(const std::string& path) {
  // Kept absolute: the next start may be from another folder.
  bookPath_ = AbsoluteBookPath(path);
  // The callback gets the absolute path, the same text Write stores.
  if (showBookPath_) showBookPath_(bookPath_);
}

void WindowState::TrackColumns(QTableView* journalList) {
  journalList_ = journalList;
  // SetColumnTwips writes through journalList_, so this must run before RestoreColumnWidths; the
  // widths held so far are pushed onto the list here.
  for (int column = 0; column < kJournalColumnCount; ++column) SetColumnTwips(column, columnTwips_[column]);
  connect(journalList_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int newSize) {
    // Resizes this class makes itself are ignored, so a stored 1405 twips shown as 94 pixels is
    // not overwritten with 1410; a column the user drags to 80 pixels is recorded as 1200.
    if (!settingColumnWidths_ && column >= 0 && column < kJournalColumnCount) {
      columnTwips_[column] = static_cast<double>(newSize) * kTwipsPerPixel;
    }
  });
}

std::vector<double> WindowState::ColumnWidthsTwips() const { return {columnTwips_.begin(), columnTwips_.end()}; }

void WindowState::ShowColumnWidth(int column, int pixels) {
  // The earlier flag is put back rather than cleared, so this also works inside another guarded
  // change, and the stored twips stay as they were.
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
  // This is the fallback RestoreGeometry uses when a saved geometry is unusable.
  if (designOuter_.isNull()) designOuter_ = outer;  // the first geometry is the design's
  // Outer minus inner gives the frame's size; while it is zero the inner size equals the outer
  // size, and the correction after the show trims it.
  const int extraWidth = window_.frameGeometry().width() - window_.geometry().width();
  const int extraHeight = window_.frameGeometry().height() - window_.geometry().height();
  window_.move(outer.topLeft());
  // std::max keeps each side at least 1 pixel even when the frame is larger than the wanted outer
  // size.
  window_.resize(std::max(1, outer.width() - extraWidth), std::max(1, outer.height() - extraHeight));
  // Before the first show the frame's size is unknown; it is taken off once shown.
  if (!window_.isVisible()) wantedOuterGeometry_ = outer;
}

bool WindowState::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && !wantedOuterGeometry_.isNull()) {
    const QEvent::Type type = event->type();
    // After Show the correction waits one turn of the event loop, when the frame may be known;
    // Move and Resize events retry as they come.
    if (type == QEvent::Show) QTimer::singleShot(0, this, [this] { CorrectForFrameWhenKnown(); });
    // A window manager reparents the window into its frame after the show: a move follows.
    if (type == QEvent::Move || type == QEvent::Resize) CorrectForFrameWhenKnown();
  }
  return QObject::eventFilter(watched, event);
}

void WindowState::CorrectForFrameWhenKnown() {
  // With nothing wanted, or a hidden window, there is no frame to measure yet.
  if (wantedOuterGeometry_.isNull() || !window_.isVisible()) return;
  // A maximised, minimised or full-screen window has its size set by the system, so the wanted
  // size is dropped instead of being applied later.
  if (window_.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) {
    wantedOuterGeometry_ = QRect();
    return;
  }
  const int extraWidth = window_.frameGeometry().width() - window_.geometry().width();
  const int extraHeight = window_.frameGeometry().height() - window_.geometry().height();
  // No frame in either direction means the window is not framed yet; wantedOuterGeometry_ is kept
  // for the next event.
  if (extraWidth <= 0 && extraHeight <= 0) return;  // no frame yet: wait for the next move
  const QRect wanted = wantedOuterGeometry_;
  // Cleared before the resize, because the resize raises a Resize event that would otherwise run
  // this correction again.
  wantedOuterGeometry_ = QRect();
  // Judged before resizing: an inner size still equal to what RestoreGeometry recorded means the
  // user has not resized the window since.
  const bool untouched =
      restored_ && window_.width() == restored_->innerWidth && window_.height() == restored_->innerHeight;
  window_.resize(wanted.width() - extraWidth, wanted.height() - extraHeight);
  // restored_ follows the corrected inner size and frame corner, so Write still sees a window left
  // alone as untouched.
  if (untouched) {
    restored_->innerWidth = window_.width();
    restored_->innerHeight = window_.height();
    restored_->frameX = window_.frameGeometry().x();
    restored_->frameY = window_.frameGeometry().y();
  }
}

void WindowState::RestoreGeometry(const std::string& iniFile) {
  auto read = [&iniFile](SettingKey setting) { return ReadIniValue(iniFile, setting.section, setting.key); };
  const std::optional<StoredWindowState> stored = SettingWindowState(read(setting::kWindowState));
  // A minimised state, or any text other than 0, 1 or 2, leaves the window's geometry as it is.
  if (!stored || *stored == StoredWindowState::Minimised) return;
  const std::optional<double> height = SettingNumber(read(setting::kWindowHeight));
  const std::optional<double> width = SettingNumber(read(setting::kWindowWidth));
  const std::optional<double> top = SettingNumber(read(setting::kWindowTop));
  const std::optional<double> left = SettingNumber(read(setting::kWindowLeft));
  if (!height || !width || !top || !left) return;
  QList<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) screens << screen->geometry();
  // Values past 1e9 twips become -1 instead of overflowing in the conversion; a width or height of
  // -1 then fails the size check.
  const auto pixels = [](double twips) { return std::abs(twips) < 1e9 ? TwipsToPixels(twips) : -1; };
  if (!UsableOuterGeometry(QRect(pixels(*left), pixels(*top), pixels(*width), pixels(*height)), screens)) {
    // A hand-edited or foreign settings file: the design size on the primary screen instead.
    const QRect primary = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
    const QRect design = DesignGeometryOn(designOuter_, primary);
    // The design rectangle goes back to twips for SetOuterGeometryTwips, and the early return
    // leaves restored_ empty, so Write saves the live frame.
    SetOuterGeometryTwips(design.x() * kTwipsPerPixel, design.y() * kTwipsPerPixel, design.width() * kTwipsPerPixel,
                          design.height() * kTwipsPerPixel);
    return;
  }
  SetOuterGeometryTwips(*left, *top, *width, *height);
  // Until the user moves or resizes the window, the exit writes back exactly what was read: a
  // frame the window manager adds later must not be counted into the size start after start.
  restored_ = RestoredPlacement{StoredGeometry{*height, *width, *top, *left}, window_.width(), window_.height(),
                                window_.frameGeometry().x(), window_.frameGeometry().y()};
  if (*stored == StoredWindowState::Maximised) {
    // Only the maximised and minimised bits change; other state flags such as full screen are
    // kept.
    window_.setWindowState((window_.windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
  } else {
    window_.setWindowState(window_.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  }
}

void WindowState::RestoreColumnWidths(const std::string& iniFile) {
  const std::optional<std::vector<double>> widths = SettingColumnWidths(
      ReadIniValue(iniFile, setting::kColumnWidths.section, setting::kColumnWidths.key), kJournalColumnCount);
  // A refused text changes nothing; a shorter list sets only its leading columns, and the rest
  // keep their widths.
  if (!widths) return;
  for (std::size_t column = 0; column < widths->size(); ++column) {
    SetColumnTwips(static_cast<int>(column), (*widths)[column]);
  }
}

void WindowState::Write(const std::string& iniFile) const {
  const QRect frame = window_.frameGeometry();
  // Minimised is tested first, so a window that reports both states is saved as minimised, which
  // RestoreGeometry then ignores.
  const StoredWindowState shown = window_.isMinimized()   ? StoredWindowState::Minimised
                                  : window_.isMaximized() ? StoredWindowState::Maximised
                                                          : StoredWindowState::Normal;
  // restored_ counts only for a normal window; a maximised or minimised window saves its current
  // frame as it is.
  const StoredGeometry stored =
      GeometryToStore(PixelRect{frame.x(), frame.y(), frame.width(), frame.height()}, window_.width(), window_.height(),
                      shown == StoredWindowState::Normal ? restored_ : std::nullopt, kTwipsPerPixel);
  const std::array<double, 4> outer{stored.left, stored.top, stored.width, stored.height};
  // The cast truncates toward zero, as ColumnWidthsText does for the column widths.
  const auto twips = [](double value) { return std::to_string(static_cast<long long>(value)); };
  // One call writes all seven values; outer is read back in left, top, width, height order.
  WriteIniValues(
      iniFile, {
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
