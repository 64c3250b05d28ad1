// The builders meet the printers here; the printers themselves never build a report, except
// the all-accounts ledger, which builds account by account as it prints.
#include "print/report_output.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <memory>

#include "print/qt_printer_surface.h"
#include "reports/report_runner.h"
#include "reports/report_catalogue.h"

namespace tallimo {

namespace {

// The command-line tool has no application object; fonts and the print system need one.
void EnsureGuiApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "tallimo";
  static char* argv[] = {name, nullptr};
  if (qgetenv("QT_QPA_PLATFORM").isEmpty() && qgetenv("DISPLAY").isEmpty() && qgetenv("WAYLAND_DISPLAY").isEmpty())
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

std::string PdfPresetName(const ReportRequest& request) { return ReportFileStem(request) + ".pdf"; }

PrintResult OutputReport(const Book& book, const RunState& run, const ReportRequest& request, OutputMode mode,
                         ReportView& view, const PrintDevices& devices, ProgressReporter* progress,
                         const ReportWarning& warn) {
  if (const ReportOutcome built = BuildReport(book, request, view, warn); !built.error.empty())
    return PrintResult{PrintStatus::Failed, 0, built.error, {}};
  if (mode != OutputMode::DirectPrint) return PrintResult{};
  const std::unique_ptr<PrinterSurface> surface = devices.OpenCurrent(PdfPresetName(request));
  const PrintJob job{*surface, book, run.printOptions};
  return PrintReport(job, request, view, progress);
}

PrintResult PrintReportToPdf(const Book& book, const PrintOptions& printOptions, const ReportRequest& request,
                             const std::string& pdfPath, const ReportWarning& warn) {
  EnsureGuiApplication();
  // A report that grows with the book is printed as it is built, a block of rows at a time.
  const ReportPrinterRow* printer = FindReportPrinter(request.kind);
  if (printer != nullptr && printer->streamed != nullptr && ReportEntryOf(request.kind).stream != nullptr) {
    QtPrinterSurface surface(PrintTarget::PdfFile(pdfPath));
    return printer->streamed(PrintJob{surface, book, printOptions}, request);
  }
  ReportView view;
  if (const ReportOutcome built = BuildReport(book, request, view, warn); !built.error.empty())
    return PrintResult{PrintStatus::Failed, 0, built.error, {}};
  QtPrinterSurface surface(PrintTarget::PdfFile(pdfPath));
  const PrintJob job{surface, book, printOptions};
  return PrintReport(job, request, view, nullptr);
}

}  // namespace tallimo
