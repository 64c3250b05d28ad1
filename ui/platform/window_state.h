// What the main window carries from one run to the next in the settings file: its outer
// geometry, the journal's column widths, and the path of the open book, which the status bar shows.
#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QRect>

#include "core/book.h"
#include "ui/platform/window_settings.h"

class QMainWindow;
class QTableView;

namespace tallimo {

class WindowState : public QObject {
 public:
  // showBookPath: puts the book's path where the user sees it (the status bar).
  WindowState(QMainWindow& window, std::function<void(const std::string&)> showBookPath);

  // The open book's file; empty for a new book. Written at exit as the book to open next time.
  const std::string& BookPath() const { return bookPath_; }
  void SetBookPath(const std::string& path);

  // The journal list whose column widths are kept; its widths are applied at once.
  void TrackColumns(QTableView* journalList);
  // The journal's column widths in twips, as written at exit.
  std::vector<double> ColumnWidthsTwips() const;
  // Shows a column at a width other than the one kept for it (fitted to the window or the
  // largest amount); the kept width, written at exit, stays.
  void ShowColumnWidth(int column, int pixels);

  // Moves and sizes the window by its outer frame, in twips.
  void SetOuterGeometryTwips(double left, double top, double width, double height);

  // Reads back what Write stored; a bad stored value skips only its own part.
  void RestoreGeometry(const std::string& iniFile);
  void RestoreColumnWidths(const std::string& iniFile);
  void Write(const std::string& iniFile) const;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetColumnTwips(int column, double twips);
  // Takes the frame off a restored size once the window manager has put one around the window,
  // which may be well after the window is shown.
  void CorrectForFrameWhenKnown();

  QMainWindow& window_;
  std::function<void(const std::string&)> showBookPath_;
  std::string bookPath_;
  QTableView* journalList_ = nullptr;
  std::array<double, kJournalColumnCount> columnTwips_{};
  bool settingColumnWidths_ = false;
  QRect wantedOuterGeometry_;                  // a restored size still to be corrected for the frame once it is known
  QRect designOuter_;                          // the first geometry given: the design's, the fallback for bad settings
  std::optional<RestoredPlacement> restored_;  // what start-up read, and the inside it gave
};

}  // namespace tallimo
