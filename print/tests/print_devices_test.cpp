// The device list and the PDF device: the list ends with "PDFファイル", which is the default
// where no printer is installed (the tests point CUPS at a server that does not exist), exact
// name matching, the start-up check, the file prompt, and failures turned into one message.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "print/print_devices.h"
#include "print/qt_printer_surface.h"
#include "print/report_output.h"
#include "print/report_printers.h"
#include "reports/journal_report.h"
#include "test_books.h"
#include "testsupport/missing_tool.h"

namespace tallimo {
namespace {

// No printer is installed where these tests run, so the list holds only the PDF device, and that
// device is both the default and the current one.
TEST(PrintDevices, WithoutInstalledPrintersThePdfDeviceIsTheOnlyAndDefaultDevice) {
  EXPECT_EQ(Printers(), std::vector<std::string>{"PDFファイル"});
  EXPECT_EQ(DefaultPrinterName(), "PDFファイル");
  EXPECT_EQ(PrintDevices().CurrentName(), "PDFファイル");
}

// Case, full-width letters, a trailing space and an empty name all fail; after each attempt the
// current device is still the PDF device.
TEST(PrintDevices, SelectPrinterByNameMatchesExactlyAndKeepsTheDeviceOtherwise) {
  PrintDevices devices;
  const struct {
    const char* name;
    bool found;
  } cases[] = {
      {"PDFファイル", true}, {"pdfファイル", false}, {"ＰＤＦファイル", false}, {"PDFファイル ", false}, {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(devices.SelectPrinterByName(c.name), c.found) << c.name;
    EXPECT_EQ(devices.CurrentName(), "PDFファイル") << c.name;
  }
}

TEST(PrintDevices, StartUpReplacesAStoredPrinterThatIsNotInstalled) {
  PrintDevices devices;
  // The stored reader answers only section POption, key 0, with a printer name, and an empty
  // string for anything else.
  const IniReader stored = [](std::string_view section, std::string_view key) {
    return section == "POption" && key == "0" ? std::string("事務所のプリンタ") : std::string();
  };
  // InitSession looks the stored name up among the installed devices; since it is missing, both
  // the options and the current device fall back to the PDF device.
  const RunState run = InitSession("iniFile.ini", stored, MakePrinterLookup(devices));
  EXPECT_EQ(run.printOptions.printer, "PDFファイル");
  EXPECT_EQ(devices.CurrentName(), "PDFファイル");
}

class PdfDevice : public ::testing::Test {
 protected:
  // Prints the small book's journal over the open date range with options naming the PDF device.
  PrintResult PrintSmallJournal(PrinterSurface& surface) {
    ReportView view;
    BuildJournalReport(book_, OpenStartDate(), OpenEndDate(), view);
    return PrintJournal(PrintJob{surface, book_, options_}, view);
  }

  Book book_ = testing::SmallBook();
  PrintOptions options_ = DefaultPrintOptions("PDFファイル");
  testing::TempDir dir_;
};

TEST_F(PdfDevice, AsksForTheFileWithThePdfFilterWhenPrintingStarts) {
  PrintDevices devices;
  std::string askedFilter;
  int asked = 0;
  const std::string path = dir_.File("仕訳帳.pdf");
  std::string askedPreset;
  // The asker records how often it is called and with which filter and preset, then answers with a
  // path in the temp directory.
  devices.SetPdfFileAsker([&](const std::string& filter, const std::string& preset) -> std::optional<std::string> {
    ++asked;
    askedFilter = filter;
    askedPreset = preset;
    return path;
  });
  const std::unique_ptr<PrinterSurface> surface = devices.OpenCurrent("仕訳帳.pdf");
  // Opening the device does not ask yet; the question comes only once the journal starts printing.
  EXPECT_EQ(asked, 0);  // nothing is asked before something is printed
  const PrintResult result = PrintSmallJournal(*surface);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(askedFilter, "PDFファイル(*.pdf)|*.pdf");
  EXPECT_EQ(askedPreset, "仕訳帳.pdf");
  EXPECT_EQ(result.status, PrintStatus::Printed);
  EXPECT_EQ(result.pages, 1);
  EXPECT_TRUE(result.message.empty());
  ASSERT_TRUE(std::filesystem::exists(path));
  if (testing::HaveProgram("pdfinfo")) {
    EXPECT_EQ(testing::PdfPageCount(path), 1);
    // pdfinfo's output must name the A4 paper size.
    EXPECT_NE(testing::RunCommand("pdfinfo '" + path + "'").find("(A4)"), std::string::npos);
  } else {
    // Without pdfinfo the test passes only when the run does not demand every tool.
    EXPECT_FALSE(testing::EveryToolRequired()) << "pdfinfo is needed to count the pages";
  }
}

TEST_F(PdfDevice, DecliningTheFileNamePrintsNothingAndSaysNothing) {
  PrintDevices devices;
  // The asker declines, so nothing may be written: the status is Cancelled, the message stays
  // empty and the directory stays empty.
  devices.SetPdfFileAsker([](const std::string&, const std::string&) { return std::optional<std::string>(); });
  const std::unique_ptr<PrinterSurface> surface = devices.OpenCurrent();
  const PrintResult result = PrintSmallJournal(*surface);
  EXPECT_EQ(result.status, PrintStatus::Cancelled);
  EXPECT_TRUE(result.message.empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir_.Path()));
}

TEST_F(PdfDevice, AFileThatCannotBeWrittenGivesOneClearMessage) {
  // The directory 無い is never created, so the PDF cannot be written and the message names the full
  // path.
  const std::string path = dir_.File("無い/仕訳帳.pdf");
  QtPrinterSurface surface(PrintTarget::PdfFile(path));
  const PrintResult result = PrintSmallJournal(surface);
  EXPECT_EQ(result.status, PrintStatus::Failed);
  EXPECT_EQ(result.message, "PDFファイル「" + path + "」に書き込めませんでした。保存先を確かめてください。");
}

TEST_F(PdfDevice, APrinterThatIsNotReachableGivesOneClearMessage) {
  // No queue has this name, so printing fails with one message naming the printer.
  QtPrinterSurface surface(PrintTarget::Printer("消えたプリンタ"));
  const PrintResult result = PrintSmallJournal(surface);
  EXPECT_EQ(result.status, PrintStatus::Failed);
  EXPECT_EQ(result.message,
            "プリンタ「消えたプリンタ」が見つからないため印刷できませんでした。印刷設定でプリンタを確かめてください。");
}

TEST_F(PdfDevice, DirectPrintBuildsAndPrintsOnTheCurrentDevice) {
  PrintDevices devices;
  const std::string path = dir_.File("bs.pdf");
  devices.SetPdfFileAsker([&](const std::string&, const std::string&) { return std::optional<std::string>(path); });
  RunState run;
  run.printOptions = options_;
  ReportRequest request;
  request.kind = ReportKind::BalanceSheet;
  request.periodKind = PeriodKind::AllDates;
  request.fromDate = OpenStartDate();
  request.toDate = OpenEndDate();
  ReportView view;
  // Display mode fills the view but prints nothing and leaves no file.
  const PrintResult shown = OutputReport(book_, run, request, OutputMode::Display, view, devices, nullptr, {});
  EXPECT_EQ(shown.status, PrintStatus::NothingPrinted);
  EXPECT_GT(view.RowCount(), 0u);
  EXPECT_FALSE(std::filesystem::exists(path));

  // The view is cleared so the row count checked below comes from the direct print alone.
  view.Clear();
  const PrintResult printed = OutputReport(book_, run, request, OutputMode::DirectPrint, view, devices, nullptr, {});
  EXPECT_EQ(printed.status, PrintStatus::Printed) << printed.message;
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_GT(view.RowCount(), 0u) << "the printed statement stays in the list";
}

}  // namespace
}  // namespace tallimo
