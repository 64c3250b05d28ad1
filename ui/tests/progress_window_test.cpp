// The progress window: its controls and design texts, reuse while open, OK closing it,
// and the all-accounts print driving it to the finished state.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "print/tests/recording_surface.h"
#include "print/report_printers.h"
#include "ui/dialogs/progress_window.h"
#include "ui/tests/window_driver.h"

namespace tallimo {
namespace {

TEST(WindowProgressReporter, OpensWithTheDesignTextsAndNamedControls) {
  // Nothing is shown until Open, and Window() gives the window it opened.
  WindowProgressReporter progress;
  progress.Open();
  ProgressWindow* window = progress.Window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->objectName(), "Form16");
  EXPECT_EQ(window->windowTitle(), "処理中...");
  EXPECT_EQ(window->size(), QSize(313, 80));  // 4695 × 1200 twips
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::Tool));
  EXPECT_FALSE(window->isModal());
  EXPECT_EQ(window->findChild<QLabel*>("Label1")->text(), "処理中につきしばらくお待ちください。");
  EXPECT_EQ(window->findChild<QLabel*>("Label3")->text(), "0％進行");
  EXPECT_EQ(window->findChild<QLabel*>("Label2")->text(), "処理詳細：");
  EXPECT_EQ(window->findChild<QPushButton*>("Command1")->text(), "OK");
  EXPECT_NE(window->findChild<QProgressBar*>("ProgressBar1"), nullptr);
  // percentText is read as a member, not by object name, so the alignment check needs no lookup.
  EXPECT_TRUE(window->percentText->alignment().testFlag(Qt::AlignRight));
  window->close();
}

TEST(WindowProgressReporter, ReopeningWhileOpenKeepsTheTextsAndOkClosesIt) {
  WindowProgressReporter progress;
  progress.Open();
  // Maximum 4 and value 2 make the bar half full; the check below compares value × 2 with the
  // maximum, so it holds whatever scale the bar keeps internally.
  progress.SetMaximum(4);
  progress.SetValue(2);
  progress.SetDetailText("「現金」シート作成中...");
  QPointer<ProgressWindow> first = progress.Window();
  // A second Open while the window is up keeps the same window and the texts already set.
  progress.Open();
  EXPECT_EQ(progress.Window(), first.data());
  EXPECT_EQ(first->detailText->text(), "「現金」シート作成中...");
  EXPECT_EQ(first->bar->value() * 2, first->bar->maximum());

  QTest::mouseClick(first->okButton, Qt::LeftButton);
  // Deletion after OK is deferred, so posted deletions are flushed before the QPointer is checked.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull()) << "OK unloads the window";
  progress.Open();
  EXPECT_EQ(progress.Window()->detailText->text(), "処理詳細：") << "a fresh opening shows the design texts";
  progress.Window()->close();
}

TEST(WindowProgressReporter, AllLedgersLeaveItFinishedWithOkEnabled) {
  const Book book = testing::BookWithEntries();
  WindowProgressReporter progress;
  progress.Open();
  // OK is disabled first, so finding it enabled afterwards shows the print itself enabled it.
  progress.SetOkEnabled(false);
  RecordingSurface surface;
  ReportRequest request;
  request.kind = ReportKind::AllLedgers;
  request.periodKind = PeriodKind::AllDates;
  request.fromDate = OpenStartDate();
  request.toDate = OpenEndDate();
  ReportView view;
  // The recording surface takes the output, so no device is needed; the reporter is passed in and
  // driven to the end.
  PrintAllLedgers(PrintJob{surface, book, DefaultPrintOptions("")}, request, view, &progress);
  ProgressWindow* window = progress.Window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->okButton->isEnabled());
  EXPECT_EQ(window->headline->text(), "処理が完了しました。");
  EXPECT_EQ(window->detailText->text(), "印刷データをプリンタに送信しました。");
  EXPECT_EQ(window->percentText->text(), "100％進行(6/6)");
  // The bar ends with its value equal to its maximum.
  EXPECT_EQ(window->bar->maximum(), 500);  // five steps, kept in hundredths
  EXPECT_EQ(window->bar->value(), 500);
  window->close();
}

}  // namespace
}  // namespace tallimo
