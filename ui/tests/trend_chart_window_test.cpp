// The 推移グラフ window from the main window's menu: the figures it draws, its period choice,
// and the chart rendered, saved as PNG and printed to PDF, each checked to hold a real picture.
#include <gtest/gtest.h>

#include <set>

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "reports/tests/fixture_books.h"
#include "ui/controllers/report_windows.h"
#include "ui/tests/window_test.h"

namespace tallimo::testing {
namespace {

// Turns a UTF-8 literal into a QString, so the Japanese object names, series labels and messages
// below compare equal to the strings Qt holds.
QString U(const char* text) { return QString::fromUtf8(text); }

// Distinct colours of an image, a few pixels apart: a blank or one-colour picture has one or two.
int DistinctColours(const QImage& image) {
  // Every third pixel of every third row is sampled, and each colour is kept once; an 800 by 500
  // image gives 267 by 167, about 44,600 samples.
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 3) {
    for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
  }
  return static_cast<int>(colours.size());
}

// Non-white pixels, as a share of those looked at.
double InkShare(const QImage& image) {
  int ink = 0, seen = 0;
  for (int y = 0; y < image.height(); y += 2) {
    for (int x = 0; x < image.width(); x += 2) {
      ++seen;
      // A pixel counts as ink unless it is opaque white or fully transparent, so a transparent
      // background of any colour reads as blank.
      if (image.pixel(x, y) != qRgb(255, 255, 255) && qAlpha(image.pixel(x, y)) != 0) ++ink;
    }
  }
  // An image with no pixels gives no samples, and the guard returns 0 instead of dividing by zero.
  return seen == 0 ? 0 : static_cast<double>(ink) / seen;
}

// Each test starts on the income and loss book, with the report windows installed and the trend
// chart already opened from its menu item; chart points at that window.
class TrendChartTest : public WindowOnBookTest {
 protected:
  void SetUp() override {
    StartOn(IncomeLossBook());  // 2004/09 to 2005/01, a loss month, cash moving every month
    windows = std::make_unique<ReportWindows>(*driver->form, SpreadsheetSetup{});
    windows->Install();
    driver->Trigger(QStringLiteral("trendChartItem"));
    // A null window fails the ASSERT in SetUp, and gtest then skips the test body, so the tests
    // may use chart without checking it.
    chart = windows->CurrentTrendChart();
    ASSERT_NE(chart, nullptr);
    (void)QTest::qWaitForWindowExposed(chart);
  }
  void TearDown() override {
    // windows goes first because it was built on driver->form and must not outlive the form it
    // refers to.
    windows.reset();
    driver.reset();
  }
  template <class T>
  T* Get(const char* name) const {
    // Null when the chart window has no descendant of that type with that object name.
    return chart->findChild<T*>(U(name));
  }
  QList<qreal> BarValues(const char* series) const {
    // Searches every bar series for the set whose label matches and returns its values in category
    // order; with no such set the result is empty, so a missing series fails the comparison
    // instead of crashing.
    for (QAbstractSeries* s : chart->Chart()->series()) {
      if (auto* bars = qobject_cast<QBarSeries*>(s)) {
        for (QBarSet* set : bars->barSets()) {
          if (set->label() == U(series)) {
            QList<qreal> values;
            for (int i = 0; i < set->count(); ++i) values << set->at(i);
            return values;
          }
        }
      }
    }
    return {};
  }
  QList<qreal> LineValues(const char* series) const {
    for (QAbstractSeries* s : chart->Chart()->series()) {
      // Only line series are matched, by name; the y value of each point is kept and the x
      // positions are ignored.
      if (auto* line = qobject_cast<QLineSeries*>(s); line && line->name() == U(series)) {
        QList<qreal> values;
        for (const QPointF& p : line->points()) values << p.y();
        return values;
      }
    }
    return {};
  }

  std::unique_ptr<ReportWindows> windows;
  TrendChartWindow* chart = nullptr;
};

TEST_F(TrendChartTest, OpensOnAllDatesWithSalesExpensesProfitAndCashPerMonth) {
  EXPECT_EQ(chart->windowTitle(), U("推移グラフ"));
  EXPECT_TRUE(Get<QRadioButton>("trendAllDates")->isChecked());
  EXPECT_FALSE(Get<QLineEdit>("trendFrom")->isEnabled());
  // The journal spans five calendar months, so there is one bar or point per month.
  EXPECT_EQ(chart->Figures().months.size(), 5u);
  EXPECT_EQ(BarValues("売上高"), (QList<qreal>{50000, 300000, 0, 0, 0}));
  EXPECT_EQ(BarValues("費用"), (QList<qreal>{0, 300000, 120000, 0, 10000}));
  // The fourth month has a profit of 20,000 with no sales or expense bar, so the line is not the
  // difference of the two bars; the cash line below is 1,000,000 plus the running sum of these
  // five figures.
  EXPECT_EQ(LineValues("当期純利益"), (QList<qreal>{50000, 0, -120000, 20000, -10000}));
  // 現金 opens at 1,000,000 and takes every movement of the month.
  EXPECT_EQ(LineValues("現金・預金残高"), (QList<qreal>{1050000, 1050000, 930000, 950000, 940000}));
  EXPECT_TRUE(chart->Chart()->title().contains(U("自2004/09/30至2005/01/04")));
}

TEST_F(TrendChartTest, ARangeRedrawsOnlyItsMonthsAndABadDateSaysSo) {
  // Choosing the range button enables the date boxes, which the all-dates default keeps disabled.
  Get<QRadioButton>("trendRange")->click();
  ASSERT_TRUE(Get<QLineEdit>("trendFrom")->isEnabled());
  Get<QLineEdit>("trendFrom")->setText(QStringLiteral("2004/10/01"));
  Get<QLineEdit>("trendTo")->setText(QStringLiteral("2004/12/31"));
  QTest::mouseClick(Get<QPushButton>("trendShow"), Qt::LeftButton);
  // October to December is three months, so there are three sales bars, October's 300,000 first.
  EXPECT_EQ(BarValues("売上高"), (QList<qreal>{300000, 0, 0}));
  EXPECT_TRUE(driver->prompter.shown.empty());

  // Month 13 makes the date unreadable; the click then shows one message and does not redraw.
  Get<QLineEdit>("trendTo")->setText(QStringLiteral("2004/13/01"));
  QTest::mouseClick(Get<QPushButton>("trendShow"), Qt::LeftButton);
  EXPECT_EQ(driver->prompter.Texts(), QStringList{U("適切な日付を入力してください。")});
  EXPECT_EQ(BarValues("売上高"), (QList<qreal>{300000, 0, 0})) << "the chart stays as it was";
}

TEST_F(TrendChartTest, RendersAPictureNotABlank) {
  const QImage image = chart->RenderImage(QSize(800, 500));
  ASSERT_FALSE(image.isNull());
  // A drawn chart has axes, bars, lines and text, so more than 20 sampled colours and over 3
  // percent ink set it apart from a blank or single-colour fill.
  EXPECT_GT(DistinctColours(image), 20);
  EXPECT_GT(InkShare(image), 0.03);
  // The window's own grab shows the same chart.
  EXPECT_GT(DistinctColours(chart->grab().toImage()), 20);
}

TEST_F(TrendChartTest, SavesThePngTheUserNames) {
  const QString png = dir.filePath(QStringLiteral("trend.png"));
  // The queued path answers the save dialog as if the user had chosen it.
  driver->prompter.files = {png};
  QTest::mouseClick(Get<QPushButton>("trendSave"), Qt::LeftButton);
  ASSERT_EQ(driver->prompter.shown.size(), 1u);
  // The filter is written as a description and a pattern separated by a bar.
  EXPECT_EQ(driver->prompter.shown[0].filter, U("PNGファイル(*.png)|*.png"));
  EXPECT_EQ(driver->prompter.shown[0].text, U("推移グラフ"));
  QImage saved(png);
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.size(), QSize(1600, 1000));
  EXPECT_GT(DistinctColours(saved), 20);
}

TEST_F(TrendChartTest, PrintsOnePageToThePdfDevice) {
  ASSERT_TRUE(driver->form->Devices().SelectPrinterByName(kPdfDeviceName));
  const QString pdf = dir.filePath(QStringLiteral("trend.pdf"));
  driver->prompter.files = {pdf};
  QTest::mouseClick(Get<QPushButton>("trendPrint"), Qt::LeftButton);
  ASSERT_EQ(driver->prompter.shown.size(), 1u);
  // The file dialog proposes the window title with a .pdf ending.
  EXPECT_EQ(driver->prompter.shown[0].text, U("推移グラフ.pdf"));
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // A PDF file begins with the %PDF header.
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  EXPECT_GT(bytes.size(), 5000) << "a chart, not an empty page";
}

TEST_F(TrendChartTest, CancellingTheFileDialogsWritesNothing) {
  ASSERT_TRUE(driver->form->Devices().SelectPrinterByName(kPdfDeviceName));
  // Two empty answers, one for each dialog, stand for the user cancelling both.
  driver->prompter.files = {std::nullopt, std::nullopt};
  QTest::mouseClick(Get<QPushButton>("trendSave"), Qt::LeftButton);
  QTest::mouseClick(Get<QPushButton>("trendPrint"), Qt::LeftButton);
  EXPECT_EQ(driver->prompter.Texts(), QStringList{});
  EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.png"), QStringLiteral("*.pdf")}).isEmpty());
}

TEST_F(TrendChartTest, OnlyOneWindowAndClosingUnloadsIt) {
  driver->Trigger(QStringLiteral("trendChartItem"));
  // A second trigger brings back the same window instead of opening another.
  EXPECT_EQ(windows->CurrentTrendChart(), chart);
  QTest::mouseClick(Get<QPushButton>("trendClose"), Qt::LeftButton);
  // Closing schedules the window's deletion; flushing the posted DeferredDelete events makes it
  // happen now, after which the pointer must be cleared.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(windows->CurrentTrendChart(), nullptr);
}

TEST(TrendChartEmptyBook, AnEmptyJournalDrawsAnEmptyChartWithoutFailing) {
  QTemporaryDir dir;
  // Built straight on a driver without the fixture, so the window gets a book whose journal is
  // empty.
  WindowDriver driver(dir.filePath(QStringLiteral("iniFile.ini")).toStdString(),
                      WriteBook(dir, QStringLiteral("book.tlmo"), SmallBook()));
  PrintDevices devices;
  TrendChartWindow window(driver.state, driver.prompter, devices);
  EXPECT_TRUE(window.Figures().months.empty());
  // Even with no months, the render must return a non-null image.
  EXPECT_FALSE(window.RenderImage(QSize(400, 300)).isNull());
}

}  // namespace
}  // namespace tallimo::testing
