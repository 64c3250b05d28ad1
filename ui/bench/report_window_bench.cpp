// How soon the report window shows the journal of a large book: 表示・印刷設定 from the main
// window's menu, 仕訳帳, すべて, 表示, 実行; timed until the list first paints rows, and until the
// whole report is in it. The book is a realistic 990-account, 1,000,000-entry one unless a book
// file is named. A measuring program, not a test: run it by hand or through `make bench`.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>

#include "book/book_file.h"
#include "tools/book_generator.h"
#include "ui/app/main_window.h"
#include "ui/bench/window_bench.h"
#include "ui/controllers/report_windows.h"
#include "ui/tests/window_driver.h"
#include "ui/widgets/simple_combo.h"

namespace {

using tallimo::bench::Clock;
using tallimo::bench::Settle;

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Notes when the list first paints while it has rows.
class FirstRowsPainted : public QObject {
 public:
  explicit FirstRowsPainted(QTableView* list) : list_(list) { list->viewport()->installEventFilter(this); }
  void Reset() { painted_.reset(); }
  const std::optional<Clock::time_point>& When() const { return painted_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !painted_ && list_->model()->rowCount() > 0) painted_ = Clock::now();
    return QObject::eventFilter(watched, event);
  }

 private:
  QTableView* list_;
  std::optional<Clock::time_point> painted_;
};

}  // namespace

int main(int argc, char** argv) {
  tallimo::bench::ChooseOffscreenPlatform();
  QApplication app(argc, argv);
  tallimo::bench::UseProgramFonts();

  QTemporaryDir dir;
  std::string bookPath = argc > 1 ? argv[1] : std::string();
  if (bookPath.empty()) {
    bookPath = dir.filePath(QStringLiteral("realistic.tlmo")).toStdString();
    const tallimo::Book book = tallimo::MakeRealisticBook(990, 1'000'000, 1);
    if (tallimo::WriteBookFile(book, bookPath).result != tallimo::SaveResult::Saved) {
      std::fprintf(stderr, "could not write the realistic book\n");
      return 1;
    }
  }
  qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());  // recovery copies stay in here

  tallimo::bench::BenchWindow window(dir.filePath(QStringLiteral("iniFile.ini")).toStdString());
  tallimo::MainWindow& form = window.form;
  const tallimo::Book& book = window.state.book;
  if (!form.Files().OpenBook(bookPath)) {
    std::fprintf(stderr, "the book did not open\n");
    return 1;
  }
  tallimo::bench::Pause(3000);  // nothing is timed while the book check runs

  tallimo::ReportWindows windows(form, tallimo::SpreadsheetSetup{});
  windows.Install();
  form.findChild<QAction*>(QStringLiteral("hyouji"))->trigger();
  tallimo::ReportDialog* dialog = windows.CurrentDialog();
  if (dialog == nullptr) {
    std::fprintf(stderr, "no report window\n");
    return 1;
  }
  Settle(dialog);
  auto* list = dialog->findChild<QTableView*>(QStringLiteral("ListView1"));
  auto* item = dialog->findChild<tallimo::SimpleCombo*>(QStringLiteral("Combo4"));
  tallimo::testing::TypeInto(item->Edit(), QStringLiteral("仕訳帳"));
  dialog->findChild<QRadioButton*>(QStringLiteral("Option8"))->setChecked(true);  // すべて
  dialog->findChild<QRadioButton*>(QStringLiteral("Option3"))->setChecked(true);  // 表示
  auto* run = dialog->findChild<QPushButton*>(QStringLiteral("Command2"));
  FirstRowsPainted painted(list);

  std::printf("report_window_bench: the journal of %zu entries, %zu accounts, shown in the report window\n",
              book.journal.size(), book.accounts.size());
  constexpr int kRuns = 3;
  double worstFirst = 0;
  for (int i = 0; i < kRuns; ++i) {
    painted.Reset();
    const Clock::time_point start = Clock::now();
    run->click();
    Settle(list->viewport());
    const Clock::time_point end = Clock::now();
    const double first = painted.When() ? MillisecondsBetween(start, *painted.When()) : -1;
    worstFirst = std::max(worstFirst, first);
    std::printf("  run %d: first page %8.1f ms, whole report %8.1f ms, %d rows\n", i + 1, first,
                MillisecondsBetween(start, end), list->model()->rowCount());
  }
  std::printf("  %s (first page limit 1000 ms)\n",
              worstFirst >= 0 && worstFirst <= 1000 ? "within limits" : "OVER A LIMIT");
  return 0;
}
