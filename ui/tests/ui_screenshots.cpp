// Pictures of the windows for a person to look at: the main window on a book, the entry
// error box, the correction dialog, the options dialog, the version box, the report dialog
// with each report shown, the trend chart, the print settings dialog, the chart-of-accounts editor, the account
// change dialog, the 振替伝票 window, the 取引先 master, the 操作履歴 window and the new-book wizard's two dialogs.
// Usage: ui_screenshots OUTPUT_DIR BOOK.tlmo   (run under a display, e.g. xvfb-run)
#include <cstdio>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "ui/dialogs/account_change_dialog.h"
#include "ui/controllers/book_wizard.h"
#include "ui/controllers/journal_commands.h"
#include "ui/controllers/journal_csv_commands.h"
#include "ui/app/main_window.h"
#include "ui/dialogs/chart_of_accounts_editor.h"
#include "ui/dialogs/company_details_dialog.h"
#include "core/fiscal_year.h"
#include "core/tax_entry.h"
#include "ui/dialogs/counterparty_editor.h"
#include "ui/dialogs/history_window.h"
#include "ui/dialogs/voucher_window.h"
#include "ui/models/voucher_lines_model.h"
#include "ui/dialogs/report_dialog.h"
#include "ui/platform/qt_prompter.h"
#include "ui/controllers/report_windows.h"
#include "ui/widgets/simple_combo.h"
#include "ui/tests/window_driver.h"
#include "ui/platform/ui_fonts.h"

namespace {

// Set from the first argument in main before any picture is taken; Save joins each file name onto
// it.
QString outputDir;

// Saves the widget's own grab under name and a grab of the whole screen under the same name with a
// screen_ prefix, then prints the widget picture's path on standard output.
void Save(QWidget* widget, const char* name) {
  const QString path = QDir(outputDir).filePath(QString::fromUtf8(name));
  widget->grab().save(path);
  // The whole screen as well, to see the dialog over its owner.
  if (QScreen* screen = QApplication::primaryScreen()) {
    screen->grabWindow(0).save(QDir(outputDir).filePath(QStringLiteral("screen_") + QString::fromUtf8(name)));
  }
  std::printf("%s\n", path.toLocal8Bit().constData());
}

// Photographs the next modal dialog, then closes it.
void ShootModal(const char* name) {
  // The hook must be set before the call that opens the dialog, because that call blocks in the
  // dialog's event loop; the timer runs inside that loop, shoots and closes the dialog, and the
  // blocking call then returns.
  tallimo::testing::WhenModalOpens([name](QWidget* modal) {
    // The 300 ms give the dialog time to paint; with the modal as context object, the timer is
    // dropped if the modal is destroyed first.
    QTimer::singleShot(300, modal, [modal, name] {
      Save(modal, name);
      modal->close();
    });
  });
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Both an output directory and a book path are required; otherwise the usage line goes to
  // standard error and the exit code is 1.
  if (argc < 3) {
    std::fprintf(stderr, "usage: ui_screenshots OUTPUT_DIR BOOK.tlmo\n");
    return 1;
  }
  outputDir = QString::fromLocal8Bit(argv[1]);
  // Font substitutions and the label font are set before any window is built.
  tallimo::InstallFontSubstitutions();
  QApplication::setFont(tallimo::LabelFont());

  // The settings file lives in a temporary directory that is removed when main returns.
  QTemporaryDir settings;
  tallimo::AppState state;
  tallimo::QtPrompter prompter;
  tallimo::MainWindow form(state, prompter);
  prompter.SetOwner(&form);
  // Starts on the ini path inside the temporary directory and on the book named by the second
  // argument.
  form.RunStartup({settings.filePath(QStringLiteral("iniFile.ini")).toStdString(), argv[2]});
  form.show();
  form.activateWindow();
  // Every shot runs from this one timer, fired half a second after the event loop starts, so the
  // main window is shown and laid out; each qWait inside lets the latest change paint before its
  // picture.
  QTimer::singleShot(500, &form, [&] {
    // A balance in the result frame, so its labels are seen filled.
    if (auto* account = form.findChild<QComboBox*>(QStringLiteral("Combo3")); account && account->count() > 0) {
      account->setCurrentIndex(0);
      form.ShowBalance();
    }
    Save(&form, "main.png");

    // The search bar with a filter, a refusal note under 適用, and a long company name.
    form.OpenSearch();
    tallimo::testing::TypeInto(form.findChild<QLineEdit*>(QStringLiteral("SearchText")), QStringLiteral("売"));
    tallimo::testing::TypeInto(form.findChild<QLineEdit*>(QStringLiteral("Text4")), QStringLiteral("売上😀"));
    // A copy of the details, so the long name can be put back after its picture.
    const tallimo::BasicInfo details = state.book.info;
    form.History().ChangeDetails(
        {"株式会社長い名前の会社長い名前の会社長い名前の会社長い名前の会社長い名前の会社長い名前の",
         details.fiscalPeriod, details.fiscalYear});
    form.ShowBasicInfo();
    QTest::qWait(100);
    Save(&form, "main_search.png");
    // Puts the saved details back and refreshes the labels before the maximised shot.
    form.History().ChangeDetails(details);
    form.ShowBasicInfo();
    form.showMaximized();
    QTest::qWait(300);
    Save(&form, "main_maximised.png");
    form.showNormal();
    // The filter is cleared so the later pictures show the whole list.
    form.findChild<QLineEdit*>(QStringLiteral("SearchText"))->clear();
    QTest::qWait(300);

    // A date with month 13 and day 45 makes AddEntry refuse, and its error box is the next modal
    // photographed.
    tallimo::testing::FillEntry(&form, QStringLiteral("2004/13/45"), QStringLiteral("現金 "), QStringLiteral("1,000"),
                                QString(), QStringLiteral("1000"), QString());
    ShootModal("entry_error.png");
    form.AddEntry();

    // With the third row selected, EditSelectedEntry opens the correction dialog, which the
    // ShootModal hook catches.
    form.findChild<QTableView*>(QStringLiteral("ListView1"))->selectRow(2);
    ShootModal("form7.png");
    form.EditSelectedEntry();

    ShootModal("form5.png");
    form.ShowOptions();

    ShootModal("about.png");
    form.ShowAbout();

    // The report windows live on this lambda's stack and are gone when it ends.
    tallimo::ReportWindows reports(form, tallimo::SpreadsheetSetup{});
    reports.Install();
    reports.ShowReportDialog();
    tallimo::ReportDialog* dialog = reports.CurrentDialog();
    QTest::qWait(300);
    Save(dialog, "form12_open.png");
    // Each shot names the item to put in Combo4 and the file its picture goes to.
    struct Shot {
      const char* item;
      const char* file;
    };
    const Shot shots[] = {{"現金", "form12_ledger.png"},
                          {"損益計算書", "form12_income.png"},
                          {"貸借対照表", "form12_balance.png"},
                          {"仕訳帳", "form12_journal.png"},
                          {"合計残高試算表", "form12_trial_balance.png"},
                          {"月次推移表", "form12_monthly.png"}};
    // The same dialog stays open; each pass changes the choice, reruns the report and saves after
    // a pause.
    for (const Shot& shot : shots) {
      dialog->findChild<tallimo::SimpleCombo*>(QStringLiteral("Combo4"))->SetText(QString::fromUtf8(shot.item));
      dialog->RunReport();
      QTest::qWait(300);
      Save(dialog, shot.file);
    }
    dialog->findChild<QPushButton*>(QStringLiteral("previewButton"))->click();
    QTest::qWait(500);
    // The preview is photographed only if the button created it under that name.
    if (auto* preview = dialog->findChild<QPrintPreviewDialog*>(QStringLiteral("previewDialog"))) {
      Save(preview, "preview_journal.png");
      preview->close();
    }
    // Command5 opens a modal from the report dialog, so the hook is set first.
    ShootModal("form6.png");
    dialog->findChild<QPushButton*>(QStringLiteral("Command5"))->click();
    dialog->close();

    reports.ShowTrendChart();
    QTest::qWait(300);
    Save(reports.CurrentTrendChart(), "trend_chart.png");
    reports.CurrentTrendChart()->close();
    // An import refused for its bad lines.
    QTemporaryDir csvDir;
    const QString csv = csvDir.filePath(QStringLiteral("bad.csv"));
    QFile file(csv);
    if (file.open(QIODevice::WriteOnly)) {
      // A header and three lines, each bad in its own way: unequal debit and credit amounts, month
      // 13, and a line of only two fields.
      file.write(
          "日付,借方科目,借方金額,貸方科目,貸方金額,摘要\r\n2004/01/09,現金,1200,売上高,1300,金額違い\r\n"
          "2004/13/11,小口現金,100,売上高,100,\r\nx,y\r\n");
      file.close();
    }
    auto* csvCommands = new tallimo::JournalCsvCommands(form);
    csvCommands->Install();
    csvCommands->ImportFile(csv);
    QTest::qWait(300);
    // The refusal window is photographed only when the import produced one.
    if (csvCommands->RefusalWindow() != nullptr) {
      Save(csvCommands->RefusalWindow(), "import_refused.png");
      csvCommands->RefusalWindow()->close();
    }

    tallimo::ChartOfAccountsEditor editor(form, tallimo::EditorMode::Menu, &form);
    editor.show();
    QTest::qWait(300);
    Save(&editor, "form2.png");
    // The change dialog is opened on the editor's first row, with the editor as its parent.
    tallimo::AccountChangeDialog change(editor, 0, &editor);
    change.show();
    QTest::qWait(300);
    Save(&change, "form8.png");
    change.close();
    editor.close();

    // A salary being typed, a line short of balancing, and the 取引先 master.
    form.History().ChangeCounterparties({{"C001", "株式会社山田商事", "ヤマダショウジ", "T1234567890123"},
                                         {"C002", "佐藤工業", "サトウコウギョウ", ""}});
    // With no row given, the window starts on a new voucher.
    tallimo::VoucherWindow voucher(state, form.History(), prompter, std::nullopt, &form);
    voucher.show();
    tallimo::VoucherLinesModel& lines = voucher.Lines();
    // A day of the book's year, so 追加 asks nothing.
    if (!state.book.journal.empty())
      voucher.findChild<QLineEdit*>(QStringLiteral("VoucherDate"))
          ->setText(QString::fromStdString(std::string(state.book.journal[state.book.journal.size() / 2].date)));
    // Debit 300,000 against credits of 30,000 and 260,000 leaves 10,000 unbalanced, and that
    // difference shows in the picture.
    const struct {
      int row;
      int column;
      const char* text;
    } typed[] = {{0, 0, "給料手当"},
                 {0, 1, "300000"},
                 {0, 2, "預り金"},
                 {0, 3, "30000"},
                 {0, 4, "1月分給料（源泉所得税・住民税控除）"},
                 {0, 5, "C001"},
                 {1, 2, "普通預金"},
                 {1, 3, "260000"},
                 {1, 4, "1月分給料 振込"}};
    for (const auto& cell : typed)
      lines.setData(lines.index(cell.row, cell.column), QString::fromUtf8(cell.text), Qt::EditRole);
    QTest::qWait(300);
    Save(&voucher, "voucher.png");
    // Raising the second credit to 270,000 balances the voucher, so Add can take it.
    lines.setData(lines.index(1, 3), QStringLiteral("270000"), Qt::EditRole);
    voucher.Add();
    voucher.close();
    QTest::qWait(300);
    // The main window again, now listing the voucher just added.
    Save(&form, "main_vouchers.png");
    tallimo::CounterpartyEditor counterparties(state.book, form.History(), prompter, &form);
    counterparties.show();
    QTest::qWait(300);
    Save(&counterparties, "counterparties.png");
    counterparties.close();
    // The history of what was done above, the last change chosen so its two sides show.
    tallimo::HistoryWindow* history = tallimo::ShowHistoryWindow(state, prompter, form.Devices(), &form);
    // The last row is chosen only when the list has rows.
    if (auto* list = history->findChild<QTableView*>(QStringLiteral("historyList")); list->model()->rowCount() > 0)
      list->selectRow(list->model()->rowCount() - 1);
    QTest::qWait(300);
    Save(history, "history.png");
    history->close();

    // 税抜経理: a purchase from a seller without a 登録番号 and a sale, typed tax included; the
    // company details with the tax settings; and the year-end settlement proposed.
    form.History().ChangeTaxSettings({tallimo::TaxMethod::General, true, 0});
    {
      // Each window sits in its own block, so it is destroyed before the next one is built.
      tallimo::CompanyDetailsDialog details(form, tallimo::DetailsMode::Change, &form);
      details.show();
      QTest::qWait(300);
      Save(&details, "form3_tax.png");
      details.close();
    }
    {
      tallimo::VoucherWindow taxed(state, form.History(), prompter, std::nullopt, &form);
      taxed.show();
      // A date from the middle of the journal, when there is one, as for the first voucher.
      if (!state.book.journal.empty())
        taxed.findChild<QLineEdit*>(QStringLiteral("VoucherDate"))
            ->setText(QString::fromStdString(std::string(state.book.journal[state.book.journal.size() / 2].date)));
      tallimo::VoucherLinesModel& taxLines = taxed.Lines();
      // Each row balances by itself, 3,300 and 11,000 on both sides, and names a counterparty code
      // from the list set earlier.
      const struct {
        int row;
        int column;
        const char* text;
      } typedTax[] = {{0, tallimo::kDebitAccountColumn, "消耗品費"}, {0, tallimo::kDebitAmountColumn, "3300"},
                      {0, tallimo::kCreditAccountColumn, "現金"},   {0, tallimo::kCreditAmountColumn, "3300"},
                      {0, tallimo::kLineDescriptionColumn, "文具"}, {0, tallimo::kCounterpartyColumn, "C002"},
                      {1, tallimo::kDebitAccountColumn, "売掛金"},  {1, tallimo::kDebitAmountColumn, "11000"},
                      {1, tallimo::kCreditAccountColumn, "売上高"}, {1, tallimo::kCreditAmountColumn, "11000"},
                      {1, tallimo::kLineDescriptionColumn, "売上"}, {1, tallimo::kCounterpartyColumn, "C001"}};
      for (const auto& cell : typedTax)
        taxLines.setData(taxLines.index(cell.row, cell.column), QString::fromUtf8(cell.text), Qt::EditRole);
      QTest::qWait(300);
      Save(&taxed, "voucher_tax.png");
      taxed.Add();
      QTest::qWait(300);
      // A second picture after Add shows the window as it is left once the voucher is taken.
      Save(&taxed, "voucher_tax_added.png");
      taxed.close();
    }
    // The settlement shot needs both a fiscal year in the book and a settlement voucher for it; if
    // either is missing, it is skipped.
    if (const std::optional<tallimo::FiscalYear> year = tallimo::BookFiscalYear(state.book)) {
      if (const auto settlement = tallimo::SettlementVoucher(state.book, year->first, year->last)) {
        tallimo::VoucherWindow settle(state, form.History(), prompter, std::nullopt, &form);
        // Propose fills the grid before show, so the first paint already holds the proposal.
        settle.Propose(settlement->voucher);
        settle.show();
        QTest::qWait(300);
        Save(&settle, "settlement.png");
        settle.close();
      }
    }

    // The wizard's three steps are opened in order, and each is photographed through its accessor.
    tallimo::BookWizard wizard(form);
    wizard.ShowNewBookDialog();
    QTest::qWait(300);
    Save(wizard.NewBookStep(), "form4.png");
    wizard.ShowCompanyDetailsForWizard();
    QTest::qWait(300);
    Save(wizard.WizardDetails(), "form3.png");
    wizard.ShowEditorForWizard();
    QTest::qWait(300);
    Save(wizard.WizardEditor(), "form2_wizard.png");
    // Ending the application makes exec return 0, the program's exit code.
    app.exit(0);
  });
  return QApplication::exec();
}
