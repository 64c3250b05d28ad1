// A long report shown in the report dialog's list: its first rows are painted before the rest is
// built, and the list then holds exactly the report built whole.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QAbstractItemModel>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "reports/report_runner.h"
#include "tools/book_generator.h"
#include "ui/controllers/report_windows.h"
#include "ui/dialogs/report_dialog.h"
#include "ui/tests/window_driver.h"
#include "ui/widgets/simple_combo.h"

namespace tallimo::testing {
namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// What the list showed each time it painted: its row count and its first row's cells.
class PaintLog : public QObject {
 public:
  explicit PaintLog(QTableView* list) : list_(list) { list->viewport()->installEventFilter(this); }

  struct Paint {
    int rows;
    QStringList firstRow;
  };
  std::vector<Paint> paints;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      const QAbstractItemModel* model = list_->model();
      Paint paint{model->rowCount(), {}};
      for (int column = 0; paint.rows > 0 && column < model->columnCount(); ++column)
        paint.firstRow << model->data(model->index(0, column)).toString();
      paints.push_back(paint);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QTableView* list_;
};

class ReportFirstPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    const std::string bookPath = WriteBook(dir, QStringLiteral("long.tlmo"), MakeLargeBook(40, kEntries, 11));
    driver = std::make_unique<WindowDriver>(dir.filePath(QStringLiteral("iniFile.ini")).toStdString(), bookPath);
    ASSERT_EQ(driver->Rows(), static_cast<int>(kEntries));
    windows = std::make_unique<ReportWindows>(*driver->form, SpreadsheetSetup{});
    windows->Install();
    driver->ShowAndActivate();
    driver->Trigger(QStringLiteral("hyouji"));
    dialog = windows->CurrentDialog();
    ASSERT_NE(dialog, nullptr);
    (void)QTest::qWaitForWindowActive(dialog);
    list = dialog->findChild<QTableView*>(QStringLiteral("ListView1"));
  }
  void TearDown() override {
    windows.reset();
    driver.reset();
  }

  // item over every date into the list: 表示 chosen.
  void Choose(const char* item) {
    TypeInto(dialog->findChild<SimpleCombo*>(QStringLiteral("Combo4"))->Edit(), U(item));
    dialog->findChild<QRadioButton*>(QStringLiteral("Option8"))->setChecked(true);
    dialog->findChild<QRadioButton*>(QStringLiteral("Option3"))->setChecked(true);
    QApplication::processEvents();
  }
  // 実行, watched from the click until it returns.
  void Run(PaintLog& log) {
    log.paints.clear();
    dialog->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
  }

  static constexpr std::size_t kEntries = 3000;
  QTemporaryDir dir;
  std::unique_ptr<WindowDriver> driver;
  std::unique_ptr<ReportWindows> windows;
  ReportDialog* dialog = nullptr;
  QTableView* list = nullptr;
};

// The journal of a large book was built whole before the list painted anything: its first page
// came only after every row. Now a first page of rows is painted while 実行 is still running,
// and the list ends with the whole report, the rows it first showed leading it.
TEST_F(ReportFirstPageTest, TheJournalPaintsItsFirstRowsBeforeTheWholeReportIsBuilt) {
  Choose("仕訳帳");
  PaintLog log(list);
  Run(log);
  ASSERT_FALSE(log.paints.empty()) << "nothing was painted while the report was built";
  const PaintLog::Paint early = log.paints.front();
  EXPECT_GT(early.rows, 0);
  EXPECT_LT(early.rows, static_cast<int>(kEntries));

  ReportView whole;
  ReportRequest request = driver->state.reports.ShownRequest;
  ASSERT_EQ(request.kind, ReportKind::Journal);
  ASSERT_TRUE(BuildReport(driver->state.book, request, whole, {}).built);
  const ReportView& shown = dialog->View();
  ASSERT_EQ(shown.RowCount(), whole.RowCount());
  ASSERT_EQ(shown.Columns(), whole.Columns());
  EXPECT_EQ(shown.Caption(), whole.Caption().empty() ? shown.Caption() : whole.Caption());
  for (std::size_t row = 1; row <= whole.RowCount(); ++row) {
    ASSERT_EQ(shown.Kind(row), whole.Kind(row)) << row;
    for (std::size_t column = 0; column < whole.ColumnCount(); ++column) {
      ASSERT_EQ(shown.Cell(row, column), whole.Cell(row, column)) << row << ", " << column;
      ASSERT_EQ(shown.CellValue(row, column), whole.CellValue(row, column)) << row << ", " << column;
    }
  }
  QStringList firstRow;
  for (std::size_t column = 0; column < whole.ColumnCount(); ++column)
    firstRow << QString::fromStdString(whole.Cell(1, column));
  EXPECT_EQ(early.firstRow, firstRow);
  EXPECT_EQ(list->model()->rowCount(), static_cast<int>(whole.RowCount()));
}

// A short report is built whole as before: nothing is painted until 実行 has finished.
TEST_F(ReportFirstPageTest, AShortReportIsShownOnlyWhole) {
  Choose("貸借対照表");
  PaintLog log(list);
  Run(log);
  EXPECT_TRUE(log.paints.empty());
  EXPECT_GT(list->model()->rowCount(), 0);
}

}  // namespace
}  // namespace tallimo::testing
