// ListView1's model over the JournalList: Qt's model checker, and the signals views rely on.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <memory>
#include <vector>

#include "ui/models/journal_model.h"
#include "ui/tests/window_driver.h"

namespace tallimo::testing {
namespace {

// Counts the model tester's complaints. It is set to zero before the tester is built and read only
// after the tester is gone.
int modelWarnings = 0;
QtMessageHandler previousHandler = nullptr;

// Counts each non-debug message whose category starts with qt.modeltest, the category
// QAbstractItemModelTester uses in Warning mode for a broken rule. It then passes the message to
// the handler installed before, so output still appears.
void CountModelWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtDebugMsg && context.category != nullptr && QByteArray(context.category).startsWith("qt.modeltest")) {
    ++modelWarnings;
  }
  if (previousHandler != nullptr) previousHandler(type, context, text);
}

// Both amounts are always 1,000, so each entry balances and only the date, the two accounts and
// the description vary.
EntryTexts Entry(const char* date, const char* debit, const char* credit, const char* description) {
  return {date, debit, "1,000", credit, "1,000", description};
}

JournalEntry Ready(const Book& book, const EntryTexts& texts) {
  // Dereferences the validated entry without a check, so the texts passed in must validate against
  // the book's accounts.
  return *ValidateJournalEntry(book.accounts, texts).entry;
}

TEST(JournalModel, PassesQtsModelCheckerThroughEveryKindOfChange) {
  BookDocument document;
  document.Replace(BookWithEntries(), "");
  JournalModel model(document);
  modelWarnings = 0;
  // Installed before the tester is built, so checks the tester runs on construction are counted
  // too.
  previousHandler = qInstallMessageHandler(CountModelWarnings);
  {
    // Kept inside the block so it watches every edit below and is destroyed before the handler is
    // restored.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    const Book& book = document.Contents();
    std::vector<std::unique_ptr<BookEdit>> edits;
    // The dates fall before, among and after the book's entries, so the inserts land at the first
    // row, in the middle and after the last.
    for (const EntryTexts& texts :
         {Entry("2004/01/01", "現金", "売上高", "first"), Entry("2004/01/06", "現金", "売上高", "middle"),
          Entry("2004/12/31", "仕入高", "現金", "last")}) {
      edits.push_back(std::make_unique<EntryEdit>(EntryEdit::Add(Ready(book, texts))));
    }
    // Correct moves entry 1 to a later date, which a view sees as a row leaving one place and
    // arriving at another.
    edits.push_back(std::make_unique<EntryEdit>(
        EntryEdit::Correct(1, Ready(book, Entry("2004/01/09", "普通預金", "現金", "moved")))));
    edits.push_back(std::make_unique<EntryEdit>(EntryEdit::Delete(3)));
    edits.push_back(std::make_unique<ImportEdit>(
        std::vector<JournalEntry>{Ready(book, Entry("2004/01/02", "現金", "売上高", "imported"))}));
    for (auto& edit : edits) document.Apply(*edit);
    // Reverted newest first, so each undo meets the journal exactly as its own apply left it.
    for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) document.Revert(**edit);
    // Replacing the whole book ends with a reset, the last kind of change the tester checks here.
    document.Replace(SmallBook(), "");
  }
  qInstallMessageHandler(previousHandler);
  EXPECT_EQ(modelWarnings, 0);
}

TEST(JournalModel, AnEntryIsAnnouncedAsOneRowAtItsPlaceAndAnOpenAsOneReset) {
  BookDocument document;
  document.Replace(BookWithEntries(), "");
  JournalModel model(document);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  EntryEdit add = EntryEdit::Add(Ready(document.Contents(), Entry("2004/01/06", "現金", "売上高", "new")));
  document.Apply(add);
  ASSERT_EQ(inserted.count(), 1);
  // rowsInserted carries parent, first and last. First and last both 1 means a single row at index
  // 1.
  EXPECT_EQ(inserted[0][1].toInt(), 1);  // before 仕入高's entry of the same day
  EXPECT_EQ(inserted[0][2].toInt(), 1);
  EXPECT_EQ(resets.count(), 0);
  // Column 5 is 適用, the description, so the new entry is found at the row the signal named.
  EXPECT_EQ(model.data(model.index(1, 5), Qt::DisplayRole).toString(), QStringLiteral("new"));

  document.Replace(SmallBook(), "");
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(model.rowCount(), 0);
}

TEST(JournalModel, HeadersAlignmentsAndTextsFollowTheJournalColumns) {
  BookDocument document;
  document.Replace(BookWithEntries(), "");
  JournalModel model(document);
  const char* headers[9] = {"日付", "借方", "借方金額", "貸方", "貸方金額", "適用", "優先番号", "借方No", "貸方No"};
  const Qt::Alignment horizontal[9] = {Qt::AlignLeft,    Qt::AlignHCenter, Qt::AlignRight,
                                       Qt::AlignHCenter, Qt::AlignRight,   Qt::AlignLeft,
                                       Qt::AlignLeft,    Qt::AlignLeft,    Qt::AlignLeft};
  // Amounts come back with a thousands separator, 10000 shown as 10,000.
  const char* firstRow[9] = {"2004/01/05", "現金", "10,000", "売上高", "10,000", "売上", "20040105101", "0", "4"};
  for (int column = 0; column < 9; ++column) {
    EXPECT_EQ(model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), QString::fromUtf8(headers[column]));
    const auto alignment = model.data(model.index(0, column), Qt::TextAlignmentRole).value<Qt::Alignment>();
    // Only the horizontal bits are compared, and the vertical flags are masked away.
    EXPECT_EQ(alignment & Qt::AlignHorizontal_Mask, horizontal[column]) << column;
    EXPECT_EQ(model.data(model.index(0, column), Qt::DisplayRole).toString(), QString::fromUtf8(firstRow[column]));
  }
}

}  // namespace
}  // namespace tallimo::testing
