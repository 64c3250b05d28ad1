// Printing through the system's print path: a private cupsd on a Unix socket in a temporary
// directory, one queue with the Generic PDF driver on a file: device, and the journal printed
// to it with SelectPrinterByName and PrintJournal, as the program prints on a real printer.
#include <gtest/gtest.h>

#include <QLibraryInfo>
#include <QString>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "print/print_devices.h"
#include "print/qt_printer_surface.h"
#include "print/report_printers.h"
#include "reports/journal_report.h"
#include "test_books.h"
#include "testsupport/private_cups.h"
#include "tools/book_generator.h"
#include "testsupport/missing_tool.h"

namespace tallimo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kQueue = "tallimo_test";

// Set up before any test touches the print system: libcups reads CUPS_SERVER once.
class CupsPrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"cupsd", "lpadmin", "lpstat", "pdfinfo"}) {
      if (!testing::HaveProgram(program))
        TALLIMO_SKIP_MISSING_TOOL()
            << program << " is not installed; scripts/setup.sh installs cups, cups-client and poppler-utils";
    }
    if (!fs::exists(testing::kGenericPdfPpd))
      TALLIMO_SKIP_MISSING_TOOL() << testing::kGenericPdfPpd << " is missing; cups-filters provides it";
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/printsupport";
    if (!fs::exists((plugins + "/libcupsprintersupport.so").toStdString()))
      TALLIMO_SKIP_MISSING_TOOL() << "Qt's CUPS print support plugin is missing from " << plugins.toStdString();

    cups_ = std::make_unique<testing::PrivateCups>(dir_.Path());
    setenv("CUPS_SERVER", cups_->Socket().c_str(), 1);
    const std::string started = cups_->Start();
    ASSERT_TRUE(started.empty()) << started;
    const std::string added = cups_->AddQueue(kQueue);
    ASSERT_TRUE(added.empty()) << added;
  }

  void TearDown() override {
    if (cups_) cups_->Stop();
  }

  testing::TempDir dir_;
  std::unique_ptr<testing::PrivateCups> cups_;
};

TEST_F(CupsPrinting, JournalPrintedOnTheSelectedQueueComesOutAsThePdfPages) {
  const std::vector<std::string> printers = Printers();
  ASSERT_EQ(printers, (std::vector<std::string>{kQueue, "PDFファイル"}));
  EXPECT_EQ(DefaultPrinterName(), kQueue) << "the only installed printer is the default device";

  PrintDevices devices;
  ASSERT_TRUE(devices.SelectPrinterByName(kQueue));
  EXPECT_EQ(devices.CurrentName(), kQueue);

  const Book book = MakeSampleBook();
  const PrintOptions options = DefaultPrintOptions(kQueue);
  ReportView view;
  BuildJournalReport(book, OpenStartDate(), OpenEndDate(), view);
  const std::unique_ptr<PrinterSurface> surface = devices.OpenCurrent();
  const PrintResult result = PrintJournal(PrintJob{*surface, book, options}, view);
  ASSERT_EQ(result.status, PrintStatus::Printed) << result.message;
  EXPECT_TRUE(result.message.empty());

  ASSERT_TRUE(cups_->FinishedJobs(kQueue, std::chrono::seconds(90), 1)) << cups_->LogTail();
  ASSERT_TRUE(fs::exists(cups_->Output(kQueue)));
  EXPECT_EQ(testing::PdfPageCount(cups_->Output(kQueue)), result.pages);

  // The queue's printable area, not the paper, sets the rows a page.
  QtPrinterSurface queue(PrintTarget::Printer(kQueue));
  EXPECT_EQ(result.pages, testing::JournalPageCount(queue, options, static_cast<int>(view.RowCount())));
  EXPECT_GE(result.pages, 2);
}

}  // namespace
}  // namespace tallimo
