// The consumption tax in the windows: the book's settings in the company details, each account's
// 税区分 in the chart editor, each line's 税区分 in the 振替伝票 grid with the (経過) class offered for
// a seller without a 登録番号, 税抜経理's split of tax-included lines, and the year-end settlement.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "core/book_tax.h"
#include "core/consumption_tax.h"
#include "core/voucher_rows.h"
#include "ui/controllers/journal_commands.h"
#include "ui/dialogs/chart_of_accounts_editor.h"
#include "ui/dialogs/company_details_dialog.h"
#include "ui/dialogs/voucher_window.h"
#include "ui/models/account_rows_model.h"
#include "ui/models/voucher_lines_model.h"
#include "ui/platform/ui_messages.h"
#include "ui/tests/window_test.h"

namespace tallimo::testing {
namespace {

QString U(const char* text) { return QString::fromUtf8(text); }
constexpr Money Yen(long long yen) { return yen * kMoneyScale; }

// SmallBook with a receivable, a consumable expense and two 取引先, one registered and one not.
Book TaxBook() {
  Book book = SmallBook();
  book.accounts.push_back({"売掛金", "資産", "流動資産", "", "103", 0, 0});
  book.accounts.push_back({"消耗品費", "費用", "販売費および一般管理費", "", "702", 0, 0});
  RenumberAccounts(book.accounts);
  return book;
}

const std::vector<Counterparty> kCounterparties = {
    {"C001", "株式会社山田商事", "ヤマダショウジ", "T1234567890123"},
    {"C002", "佐藤工業", "サトウコウギョウ", ""},
};

QWidget* KeyTarget() {
  if (QWidget* popup = QApplication::activePopupWidget()) return popup;
  return QApplication::focusWidget();
}
void Type(const QString& text) { QTest::sendKeyEvent(QTest::Click, KeyTarget(), Qt::Key_unknown, text, Qt::NoModifier); }
void Press(Qt::Key key) { QTest::keyClick(KeyTarget(), key); }
// Types into the current cell and leaves it with Tab; an empty text only leaves it.
void Cell(const char* text) {
  if (*text != '\0') Type(U(text));
  Press(Qt::Key_Tab);
}

class TaxWindowsTest : public WindowOnBookTest {
 protected:
  void SetUp() override {
    StartOn(TaxBook());
    History().ChangeCounterparties(kCounterparties);
  }

  const Book& Contents() const { return driver->state.book; }
  BookHistory& History() { return driver->form->History(); }

  template <class W>
  void Show(W& window) {
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    (void)QTest::qWaitForWindowActive(&window);
  }

  std::unique_ptr<VoucherWindow> OpenVoucher(std::optional<std::size_t> row = std::nullopt) {
    auto window = std::make_unique<VoucherWindow>(driver->state, History(), driver->prompter, row, driver->form.get());
    Show(*window);
    return window;
  }
  static QTableView* Grid(QWidget* window) { return window->findChild<QTableView*>(QStringLiteral("VoucherGrid")); }
  static void StartAt(QWidget* window, int row, int column) {
    QTableView* grid = Grid(window);
    grid->setFocus(Qt::OtherFocusReason);
    grid->setCurrentIndex(grid->model()->index(row, column));
  }
  static QString Shown(QWidget* window, int row, int column) {
    return Grid(window)->model()->index(row, column).data().toString();
  }
  static void Add(QWidget* window) {
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("AddVoucher")), Qt::LeftButton);
  }
  // The lines of the voucher whose first row is at index, as the book gives them back.
  VoucherDetail LinesAt(std::size_t index) const {
    return VoucherAt(Contents(), VoucherRowsAt(Contents().journal, index)).lines;
  }
  // The last voucher added: its rows carry the book's last number.
  std::size_t LastVoucherRow() const {
    const VoucherNumber number = Contents().extension.nextVoucher - 1;
    for (std::size_t i = 0; i < Contents().journal.size(); ++i)
      if (Contents().journal.Voucher(i) == number) return i;
    return SIZE_MAX;
  }
  void ExcludingTax(TaxMethod method = TaxMethod::General) { History().ChangeTaxSettings({method, true, 0}); }
};

// ---- the book's settings ----

TEST_F(TaxWindowsTest, TheSettingsRoundTripThroughTheCompanyDetailsAndUndoTakesThemBack) {
  {
    CompanyDetailsDialog dialog(*driver->form, DetailsMode::Change, driver->form.get());
    Show(dialog);
    auto* method = dialog.findChild<QComboBox*>(QStringLiteral("TaxMethodCombo"));
    auto* accounting = dialog.findChild<QComboBox*>(QStringLiteral("TaxAccountingCombo"));
    auto* category = dialog.findChild<QComboBox*>(QStringLiteral("BusinessCategoryCombo"));
    ASSERT_TRUE(method && accounting && category);
    QStringList methods;
    for (int i = 0; i < method->count(); ++i) methods << method->itemText(i);
    EXPECT_EQ(methods, (QStringList{U("免税"), U("本則"), U("簡易"), U("2割特例"), U("3割特例")}));
    // A new book: 免税, 税込経理, no 事業区分 (the box counts only for 簡易).
    EXPECT_EQ(method->currentText(), U("免税"));
    EXPECT_EQ(accounting->currentText(), U("税込経理"));
    EXPECT_FALSE(category->isEnabled());

    // 簡易 without a 事業区分 is refused: its deduction would be nothing.
    method->setCurrentIndex(method->findText(U("簡易")));
    EXPECT_TRUE(category->isEnabled());
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    EXPECT_EQ(driver->prompter.Texts(), QStringList{U(msg::kChooseBusinessCategory)});
    EXPECT_EQ(Contents().extension.tax, TaxSettings{});

    category->setCurrentIndex(category->findText(U("第5種")));
    accounting->setCurrentIndex(accounting->findText(U("税抜経理")));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
  }
  EXPECT_EQ(Contents().extension.tax, (TaxSettings{TaxMethod::Simplified, true, 5}));
  {
    CompanyDetailsDialog again(*driver->form, DetailsMode::Change, driver->form.get());
    EXPECT_EQ(again.findChild<QComboBox*>(QStringLiteral("TaxMethodCombo"))->currentText(), U("簡易"));
    EXPECT_EQ(again.findChild<QComboBox*>(QStringLiteral("TaxAccountingCombo"))->currentText(), U("税抜経理"));
    EXPECT_EQ(again.findChild<QComboBox*>(QStringLiteral("BusinessCategoryCombo"))->currentText(), U("第5種"));
    EXPECT_EQ(again.Settings(), (TaxSettings{TaxMethod::Simplified, true, 5}));
  }
  History().Undo();
  EXPECT_EQ(Contents().extension.tax, TaxSettings{});
  History().Redo();
  EXPECT_EQ(Contents().extension.tax, (TaxSettings{TaxMethod::Simplified, true, 5}));
}

// ---- the chart's 税区分 ----

TEST_F(TaxWindowsTest, TheChartShowsEachAccountsClassAndKeepsOnlyTheChoicesThatDifferFromTheDefault) {
  ChartOfAccountsEditor editor(*driver->form, EditorMode::Menu, driver->form.get());
  Show(editor);
  auto* list = editor.findChild<QTableView*>(QStringLiteral("ListView1"));
  auto* combo = editor.findChild<QComboBox*>(QStringLiteral("TaxClassCombo"));
  ASSERT_TRUE(list && combo);
  auto rowOf = [&](const char* name) {
    for (std::size_t r = 0; r < editor.Model().Rows().size(); ++r)
      if (editor.Model().Rows()[r].name == name) return static_cast<int>(r);
    return -1;
  };
  // The defaults by class and name.
  struct Case {
    const char* account;
    const char* taxClass;
  } defaults[] = {{"現金", "対象外"}, {"売上高", "課税売上10%"}, {"仕入高", "課対仕入10%"}, {"消耗品費", "課対仕入10%"}};
  for (const Case& c : defaults)
    EXPECT_EQ(list->model()->index(rowOf(c.account), 7).data().toString(), U(c.taxClass)) << c.account;
  EXPECT_EQ(list->model()->headerData(7, Qt::Horizontal).toString(), U("税区分"));

  // 売上高 made 非課税売上 by keyboard in the box; 仕入高 set to its own default is no choice.
  list->selectRow(rowOf("売上高"));
  EXPECT_EQ(combo->currentText(), U("課税売上10%"));
  combo->setFocus(Qt::OtherFocusReason);
  for (int i = 0; i < 2; ++i) QTest::keyClick(combo, Qt::Key_Down);  // 課税売上8%(軽), 非課税売上
  EXPECT_EQ(list->model()->index(rowOf("売上高"), 7).data().toString(), U("非課税売上"));
  list->selectRow(rowOf("仕入高"));
  editor.SetSelectedTaxClass(TaxClass::Purchase10);
  driver->prompter.answers = {Answer::Yes, Answer::Yes};
  ASSERT_TRUE(editor.Commit());
  const std::map<std::string, TaxClass> expected = {{"501", TaxClass::ExemptSales}};
  EXPECT_EQ(Contents().extension.accountTax, expected);
  EXPECT_EQ(AccountTaxClass(Contents(), static_cast<std::size_t>(FindAccountIndex(Contents().accounts, "売上高"))),
            TaxClass::ExemptSales);
  // Chart and classes are one step.
  History().Undo();
  EXPECT_TRUE(Contents().extension.accountTax.empty());
  History().Redo();
  EXPECT_EQ(Contents().extension.accountTax, expected);
  // Opened again, the editor shows the class kept.
  ChartOfAccountsEditor again(*driver->form, EditorMode::Menu, driver->form.get());
  EXPECT_EQ(again.Model().index(rowOf("売上高"), 7).data().toString(), U("非課税売上"));
}

// ---- the grid's 税区分 ----

TEST_F(TaxWindowsTest, APurchaseFromASellerWithoutARegistrationNumberIsOfferedTheTransitionalClass) {
  struct Case {
    const char* name;
    const char* counterparty;
    const char* debitClass;  // what the grid shows once the 取引先 is typed
    std::optional<TaxClass> stored;
    bool noted;
  } cases[] = {
      {"a registered seller", "C001", "課対仕入10%", TaxClass::Purchase10, false},
      {"a seller without 登録番号", "C002", "課対仕入10%(経過)", TaxClass::Purchase10Transitional, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = OpenVoucher();
    StartAt(window.get(), 0, kDebitAccountColumn);
    // 消耗品費 by its code; the row's 取引先 last, as it is typed.
    for (const char* text : {"702", "3300", "現金", "3300", "文具", c.counterparty}) Cell(text);
    EXPECT_EQ(Shown(window.get(), 0, kDebitTaxClassColumn), U(c.debitClass));
    EXPECT_EQ(Shown(window.get(), 0, kCreditTaxClassColumn), U("対象外"));
    EXPECT_EQ(window->TaxNoteText().contains(U("佐藤工業")), c.noted) << window->TaxNoteText().toStdString();
    driver->prompter.Forget();
    Add(window.get());
    EXPECT_TRUE(driver->prompter.Texts().isEmpty()) << driver->prompter.Texts().join(u'\n').toStdString();
    const std::size_t row = LastVoucherRow();
    ASSERT_NE(row, SIZE_MAX);
    EXPECT_EQ(Contents().journal[row].debitTax, c.stored);
    EXPECT_EQ(Contents().journal[row].creditTax, TaxClass::NotSubject);
  }
}

TEST_F(TaxWindowsTest, TheUsersOwnClassStandsAndTheClassFollowsAChangeOfAccountOrSeller) {
  auto window = OpenVoucher();
  StartAt(window.get(), 0, kDebitAccountColumn);
  for (const char* text : {"仕入高", "1080", "現金", "1080", "仕入", "C002"}) Cell(text);
  VoucherLinesModel& lines = window->Lines();
  EXPECT_EQ(lines.Rows()[0][kDebitTaxClassColumn], U("課対仕入10%(経過)"));
  // The 取引先 changed to a registered one: the account's class again, the note stays as it was said.
  StartAt(window.get(), 0, kCounterpartyColumn);
  Cell("C001");
  EXPECT_EQ(lines.Rows()[0][kDebitTaxClassColumn], U("課対仕入10%"));
  // The user picks 8%(軽) in the cell's box: a class the user chose stands, whoever the seller.
  StartAt(window.get(), 0, kDebitTaxClassColumn);
  Press(Qt::Key_F2);
  auto* box = window->findChild<QComboBox*>(QStringLiteral("DebitTaxClassCell"));
  ASSERT_NE(box, nullptr);
  box->setCurrentIndex(box->findText(U("課対仕入8%(軽)")));
  Press(Qt::Key_Tab);
  EXPECT_EQ(lines.Rows()[0][kDebitTaxClassColumn], U("課対仕入8%(軽)"));
  StartAt(window.get(), 0, kCounterpartyColumn);
  Cell("C002");
  EXPECT_EQ(lines.Rows()[0][kDebitTaxClassColumn], U("課対仕入8%(軽)"));
  // A new account on the line: its class, and the seller's (経過) again.
  StartAt(window.get(), 0, kDebitAccountColumn);
  Cell("消耗品費");
  EXPECT_EQ(lines.Rows()[0][kDebitTaxClassColumn], U("課対仕入10%(経過)"));
  // An emptied account empties its class.
  lines.setData(lines.index(0, kDebitAccountColumn), QString(), Qt::EditRole);
  EXPECT_EQ(lines.Rows()[0][kDebitTaxClassColumn], QString());
  // Tab passes over the class cells: the six cells of a line are typed as before.
  StartAt(window.get(), 0, kDebitAmountColumn);
  Press(Qt::Key_Tab);
  EXPECT_EQ(Grid(window.get())->currentIndex().column(), kCreditAccountColumn);
}

TEST_F(TaxWindowsTest, CorrectingAVoucherShowsItsStoredClasses) {
  Voucher voucher;
  voucher.date = "2004/01/20";
  voucher.lines.debit = {{"売掛金", Yen(10800), "食品", "", TaxClass::NotSubject, 0}};
  voucher.lines.credit = {{"売上高", Yen(10800), "食品", "", TaxClass::Sales8Reduced, 0}};
  const std::size_t at = History().AddVoucher(voucher);
  auto window = OpenVoucher(at);
  EXPECT_EQ(Shown(window.get(), 0, kCreditTaxClassColumn), U("課税売上8%(軽)"));
  EXPECT_EQ(Shown(window.get(), 0, kDebitTaxClassColumn), U("対象外"));
  // A row with no class of its own (as the entry panel keeps them) shows its accounts'.
  Voucher plainVoucher;
  plainVoucher.date = "2004/01/05";
  plainVoucher.lines.debit = {{"現金", Yen(10000), "売上", "", std::nullopt, 0}};
  plainVoucher.lines.credit = {{"売上高", Yen(10000), "売上", "", std::nullopt, 0}};
  const std::size_t plainAt = History().AddVoucher(plainVoucher);
  ASSERT_FALSE(Contents().journal[plainAt].creditTax.has_value());
  auto plain = OpenVoucher(plainAt);
  EXPECT_EQ(Shown(plain.get(), 0, kCreditTaxClassColumn), U("課税売上10%"));
  EXPECT_EQ(Shown(plain.get(), 0, kDebitTaxClassColumn), U("対象外"));
}

TEST_F(TaxWindowsTest, UnderTheSimplifiedMethodASalesRowCarriesItsOwnCategory) {
  {
    auto plain = OpenVoucher();
    EXPECT_TRUE(Grid(plain.get())->isColumnHidden(kCategoryColumn));  // 免税: no 事業区分
    EXPECT_TRUE(Grid(plain.get())->isColumnHidden(kDebitTaxColumn));  // 税込経理: no tax column
    plain->close();
  }
  History().ChangeTaxSettings({TaxMethod::Simplified, false, 5});
  struct Case {
    const char* name;
    const char* category;  // chosen in the row's box, or left empty
    int stored;
    int counted;  // as the return counts it
  } cases[] = {{"its own", "第1種", 1, 1}, {"the book's", "", 0, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = OpenVoucher();
    EXPECT_FALSE(Grid(window.get())->isColumnHidden(kCategoryColumn));
    EXPECT_TRUE(Grid(window.get())->isColumnHidden(kCreditTaxColumn));
    StartAt(window.get(), 0, kDebitAccountColumn);
    for (const char* text : {"売掛金", "22000", "売上高", "22000", "卸売", ""}) Cell(text);
    if (*c.category != '\0') {
      StartAt(window.get(), 0, kCategoryColumn);
      Press(Qt::Key_F2);
      auto* box = window->findChild<QComboBox*>(QStringLiteral("CategoryCell"));
      ASSERT_NE(box, nullptr);
      box->setCurrentIndex(box->findText(U(c.category)));
      Press(Qt::Key_Tab);
    }
    EXPECT_EQ(window->Lines().Rows()[0][kCategoryColumn], U(c.category));
    Add(window.get());
    const std::size_t row = LastVoucherRow();
    ASSERT_NE(row, SIZE_MAX);
    EXPECT_EQ(Contents().journal[row].category, c.stored);
    EXPECT_EQ(LineCategory(Contents(), Contents().journal[row].category), c.counted);
  }
}

TEST_F(TaxWindowsTest, AnEntryWhoseLinesCarryClassesIsCorrectedInTheGridThatShowsThem) {
  // The panel has no 税区分: corrected there, a reduced-rate sale would lose its class.
  Voucher voucher;
  voucher.date = "2004/01/21";
  voucher.lines.debit = {{"現金", Yen(1080), "弁当", "", TaxClass::NotSubject, 0}};
  voucher.lines.credit = {{"売上高", Yen(1080), "弁当", "", TaxClass::Sales8Reduced, 0}};
  const std::size_t at = History().AddVoucher(voucher);
  driver->SelectRow(static_cast<int>(at));
  QString opened;
  WhenModalOpens([&opened](QWidget* modal) {
    opened = modal->objectName();
    modal->close();
  });
  driver->Click(QStringLiteral("Command6"));
  EXPECT_EQ(opened, QStringLiteral("VoucherWindow"));
  EXPECT_EQ(Contents().journal[at].creditTax, TaxClass::Sales8Reduced);
}

// ---- 税抜経理 ----

TEST_F(TaxWindowsTest, ATaxIncludedSaleIsKeptAsItsNetAndItsTaxAndShownWholeAgain) {
  ExcludingTax();
  ASSERT_LT(FindAccountIndex(Contents().accounts, "仮受消費税"), 0);
  const std::size_t accountsBefore = Contents().accounts.size();
  const std::size_t rowsBefore = Contents().journal.size();
  auto window = OpenVoucher();
  EXPECT_FALSE(Grid(window.get())->isColumnHidden(kCreditTaxColumn));
  StartAt(window.get(), 0, kDebitAccountColumn);
  for (const char* text : {"売掛金", "11000", "売上高", "11000", "1月売上", ""}) Cell(text);
  // The grid shows the split.
  EXPECT_EQ(Shown(window.get(), 0, kCreditTaxColumn), U("1,000"));
  EXPECT_EQ(Shown(window.get(), 0, kDebitTaxColumn), QString());
  EXPECT_EQ(Grid(window.get())->model()->index(0, kCreditAmountColumn).data(Qt::ToolTipRole).toString(),
            U("税抜 10,000　消費税 1,000"));
  driver->prompter.Forget();
  Add(window.get());
  EXPECT_TRUE(driver->prompter.Texts().isEmpty()) << driver->prompter.Texts().join(u'\n').toStdString();
  EXPECT_TRUE(window->TaxNoteText().contains(U("仮受消費税")));
  const std::size_t row = LastVoucherRow();
  const VoucherDetail lines = LinesAt(row);
  ASSERT_EQ(lines.credit.size(), 2u);
  EXPECT_EQ(lines.credit[0].account, "売上高");
  EXPECT_EQ(lines.credit[0].amount, Yen(10000));
  EXPECT_EQ(lines.credit[0].tax, TaxClass::Sales10);
  EXPECT_EQ(lines.credit[1].account, "仮受消費税");
  EXPECT_EQ(lines.credit[1].amount, Yen(1000));
  EXPECT_EQ(lines.credit[1].tax, TaxClass::Sales10);
  ASSERT_EQ(lines.debit.size(), 1u);
  EXPECT_EQ(lines.debit[0].amount, Yen(11000));
  // The tax account came with the voucher, under 流動負債.
  const std::int16_t received = FindAccountIndex(Contents().accounts, "仮受消費税");
  ASSERT_GE(received, 0);
  EXPECT_EQ(Contents().accounts[static_cast<std::size_t>(received)].class2, "流動負債");

  // Opened for correction, the voucher is tax included again.
  {
    auto again = OpenVoucher(row);
    EXPECT_EQ(again->Lines().rowCount(), 2);
    EXPECT_EQ(Shown(again.get(), 0, kCreditAccountColumn), U("売上高"));
    EXPECT_EQ(Shown(again.get(), 0, kCreditAmountColumn), U("11,000"));
    EXPECT_EQ(Shown(again.get(), 0, kCreditTaxColumn), U("1,000"));
    EXPECT_EQ(again->Lines().Rows()[0][kCreditTaxColumn], QString());  // worked out, not typed
    again->close();
  }

  // Undo takes the voucher and the account back together.
  History().Undo();
  EXPECT_EQ(Contents().journal.size(), rowsBefore);
  EXPECT_EQ(Contents().accounts.size(), accountsBefore);
  EXPECT_LT(FindAccountIndex(Contents().accounts, "仮受消費税"), 0);
}

TEST_F(TaxWindowsTest, ATaxTypedFromTheInvoiceIsKept) {
  ExcludingTax();
  auto window = OpenVoucher();
  StartAt(window.get(), 0, kDebitAccountColumn);
  for (const char* text : {"消耗品費", "1099", "現金", "1099", "コピー用紙", ""}) Cell(text);
  EXPECT_EQ(Shown(window.get(), 0, kDebitTaxColumn), U("99"));  // 1,099 × 10/110 = 99.9…
  // The receipt says 100: typed over the tax worked out.
  StartAt(window.get(), 0, kDebitTaxColumn);
  Cell("100");
  EXPECT_EQ(Shown(window.get(), 0, kDebitTaxColumn), U("100"));
  Add(window.get());
  const std::size_t row = LastVoucherRow();
  const VoucherDetail lines = LinesAt(row);
  ASSERT_EQ(lines.debit.size(), 2u);
  EXPECT_EQ(lines.debit[0].amount, Yen(999));
  EXPECT_EQ(lines.debit[1].account, "仮払消費税");
  EXPECT_EQ(lines.debit[1].amount, Yen(100));
  EXPECT_EQ(lines.debit[1].tax, TaxClass::Purchase10);
  const std::int16_t paid = FindAccountIndex(Contents().accounts, "仮払消費税");
  ASSERT_GE(paid, 0);
  EXPECT_EQ(Contents().accounts[static_cast<std::size_t>(paid)].class2, "流動資産");
  // Shown again, the typed tax is still the typed one.
  auto again = OpenVoucher(row);
  EXPECT_EQ(again->Lines().Rows()[0][kDebitAmountColumn], U("1,099"));
  EXPECT_EQ(again->Lines().Rows()[0][kDebitTaxColumn], U("100"));
}

TEST_F(TaxWindowsTest, TheSettlementClearsTheTaxAccountsIntoTheTaxDue) {
  QAction* item = driver->form->MenuAction("taxSettlement");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), U("消費税の精算仕訳..."));
  // Not for a 税込経理 book.
  item->trigger();
  EXPECT_EQ(driver->prompter.Texts(), QStringList{U(msg::kSettlementOnlyExcludingTax)});

  ExcludingTax(TaxMethod::General);
  for (const auto& [debit, credit, amount] :
       {std::tuple{"売掛金", "売上高", "11000"}, std::tuple{"消耗品費", "現金", "1099"}}) {
    auto window = OpenVoucher();
    StartAt(window.get(), 0, kDebitAccountColumn);
    for (const char* text : {debit, amount, credit, amount, "取引", ""}) Cell(text);
    Add(window.get());
  }
  // 本則: base 10,000, tax 780; deduction 1,099 × 7.8/110 = 77; 703 cut to 700; local 197 cut
  // to 100; due 800. The accounts hold 1,000 and 99: 101 is left over, income.
  QString grid;
  WhenModalOpens([&](QWidget* modal) {
    const QAbstractItemModel* model = Grid(modal)->model();
    QStringList rows;
    for (int r = 0; r + 1 < model->rowCount(); ++r)
      rows << model->index(r, kDebitAccountColumn).data().toString() + " " +
                  model->index(r, kDebitAmountColumn).data().toString() + " " +
                  model->index(r, kCreditAccountColumn).data().toString() + " " +
                  model->index(r, kCreditAmountColumn).data().toString();
    grid = rows.join(u'\n');
    EXPECT_EQ(modal->findChild<QLineEdit*>(QStringLiteral("VoucherDate"))->text(), U("2004/03/31"));
    modal->findChild<QPushButton*>(QStringLiteral("AddVoucher"))->click();
    modal->findChild<QPushButton*>(QStringLiteral("CloseVoucher"))->click();
  });
  driver->prompter.Forget();
  item->trigger();
  EXPECT_EQ(grid, U("仮受消費税 1,000 仮払消費税 99\n  未払消費税 800\n  雑収入 101"));
  EXPECT_TRUE(driver->prompter.Texts().isEmpty()) << driver->prompter.Texts().join(u'\n').toStdString();
  // Added: the tax accounts stand at 0, and the chart gained 未払消費税 and 雑収入.
  const std::size_t row = LastVoucherRow();
  EXPECT_EQ(Contents().journal[row].date, "2004/03/31");
  EXPECT_GE(FindAccountIndex(Contents().accounts, "未払消費税"), 0);
  EXPECT_GE(FindAccountIndex(Contents().accounts, "雑収入"), 0);
  const VoucherDetail lines = LinesAt(row);
  for (const auto* side : {&lines.debit, &lines.credit})
    for (const VoucherLine& line : *side) EXPECT_EQ(line.tax, TaxClass::NotSubject) << line.account;
  driver->prompter.Forget();
  item->trigger();
  EXPECT_EQ(driver->prompter.Texts(), QStringList{U(msg::kNothingToSettle)});
}

}  // namespace
}  // namespace tallimo::testing
