// The progress window ProgressWindow: its controls and design texts, reuse while open, OK closing it,
// and the all-accounts print driving it to the finished state.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "print/progress_window.h"
#include "print/recording_surface.h"
#include "print/report_printers.h"
#include "test_books.h"

namespace tallimo {
namespace {

// Opens the window and checks each control by its object name, along with the design texts, the
// size, the tool-window flag and that it is not modal.
TEST(WindowProgressReporter, OpensWithTheDesignTextsAndNamedControls) {
  WindowProgressReporter progress;
  progress.Open();
  ProgressWindow* form = progress.Window();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->objectName(), "Form16");
  EXPECT_EQ(form->windowTitle(), "処理中...");
  EXPECT_EQ(form->size(), QSize(313, 80));  // 4695 × 1200 twips
  EXPECT_TRUE(form->windowFlags().testFlag(Qt::Tool));
  EXPECT_FALSE(form->isModal());
  EXPECT_EQ(form->findChild<QLabel*>("Label1")->text(), "処理中につきしばらくお待ちください。");
  EXPECT_EQ(form->findChild<QLabel*>("Label3")->text(), "0％進行");
  EXPECT_EQ(form->findChild<QLabel*>("Label2")->text(), "処理詳細：");
  EXPECT_EQ(form->findChild<QPushButton*>("Command1")->text(), "OK");
  EXPECT_NE(form->findChild<QProgressBar*>("ProgressBar1"), nullptr);
  // Label3 carries the percentage text, which is kept right-aligned.
  EXPECT_TRUE(form->Label3->alignment().testFlag(Qt::AlignRight));
  form->close();
}

TEST(WindowProgressReporter, ReopeningWhileOpenKeepsTheTextsAndOkClosesIt) {
  WindowProgressReporter progress;
  progress.Open();
  progress.SetMaximum(4);
  progress.SetValue(2);
  progress.SetDetailText("「現金」シート作成中...");
  // A QPointer turns null once the window is deleted, so the check after the OK click can tell
  // whether the window was unloaded.
  QPointer<ProgressWindow> first = progress.Window();
  // A second Open while the window still exists must hand back the same window and keep the detail
  // text and progress already set.
  progress.Open();
  EXPECT_EQ(progress.Window(), first.data());
  EXPECT_EQ(first->Label2->text(), "「現金」シート作成中...");
  // The bar's range can be scaled, as the all-ledgers test shows with a maximum of 300 for three
  // steps, so half of 4 is checked as a ratio rather than as value 2.
  EXPECT_EQ(first->ProgressBar1->value() * 2, first->ProgressBar1->maximum());

  QTest::mouseClick(first->Command1, Qt::LeftButton);
  // Deletion after OK arrives as a posted DeferredDelete event; sending posted events now lets it
  // happen before the pointer is checked.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull()) << "OK unloads the window";
  progress.Open();
  EXPECT_EQ(progress.Window()->Label2->text(), "処理詳細：") << "a fresh opening shows the design texts";
  progress.Window()->close();
}

TEST(WindowProgressReporter, AllLedgersLeaveItFinishedWithOkEnabled) {
  const Book book = testing::SmallBook();
  WindowProgressReporter progress;
  progress.Open();
  // OK is disabled first, so finding it enabled afterwards shows that the print itself turned it
  // back on.
  progress.SetOkEnabled(false);
  RecordingSurface surface;
  ReportRequest request;
  request.kind = ReportKind::AllLedgers;
  request.periodKind = PeriodKind::AllDates;
  request.fromDate = OpenStartDate();
  request.toDate = OpenEndDate();
  ReportView view;
  // The reporter is passed in so the all-ledgers run updates this same open window; SmallBook
  // gives four ledgers here, hence 4/4.
  PrintAllLedgers(PrintJob{surface, book, testing::TenPointOptions()}, request, view, &progress);
  ProgressWindow* form = progress.Window();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->Command1->isEnabled());
  EXPECT_EQ(form->Label1->text(), "処理が完了しました。");
  EXPECT_EQ(form->Label2->text(), "印刷データをプリンタに送信しました。");
  EXPECT_EQ(form->Label3->text(), "100％進行(4/4)");
  EXPECT_EQ(form->ProgressBar1->maximum(), 300);  // three steps, kept in hundredths
  EXPECT_EQ(form->ProgressBar1->value(), 300);
  form->close();
}

}  // namespace
}  // namespace tallimo
