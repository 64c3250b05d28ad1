#include "ui/dialogs/report_preview.h"

#include <algorithm>
#include <memory>

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>

#include "print/print_devices.h"
#include "print/qt_printer_surface.h"
#include "print/report_printer_table.h"
#include "print/report_printers.h"
#include "ui/platform/ui_messages.h"

namespace tallimo {
namespace {

constexpr const char* kPreviewTitle = "印刷プレビュー";

// The preview's own actions, found by the texts Qt gives them in the current language.
QAction* PreviewAction(QPrintPreviewDialog& dialog, const char* qtText) {
  const QString text = QCoreApplication::translate("QPrintPreviewDialog", qtText);
  for (QAction* action : dialog.findChildren<QAction*>()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

}  // namespace

QPrintPreviewDialog* OpenReportPreview(QWidget* owner, const PreviewJob& job, std::function<void()> print,
                                       std::string& message) {
  message.clear();
  const PrintTarget target =
      job.deviceName == kPdfDeviceName ? PrintTarget::PdfFile({}) : PrintTarget::Printer(job.deviceName);
  QPrinter* printer = MakeReportPrinter(target).release();
  auto* dialog = new QPrintPreviewDialog(printer, owner);
  dialog->setObjectName(QStringLiteral("previewDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setWindowTitle(QString::fromUtf8(kPreviewTitle));
  QObject::connect(dialog, &QObject::destroyed, [printer] { delete printer; });

  // Every page is drawn each time the preview asks, from the same request and settings.
  auto result = std::make_shared<PrintResult>();
  const Book* book = &job.book;
  const PrintOptions* options = &job.options;
  const ReportView* view = &job.view;
  const ReportRequest request = job.request;
  QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [=](QPrinter* target) {
    QtPrinterSurface surface(*target);
    ReportView scratch = *view;  // the all-accounts ledger empties the view it is given
    *result = PrintReport(PrintJob{surface, *book, *options}, request, scratch, nullptr);
  });

  // The pages are A4 portrait as the print settings lay them out: no page set-up or turning here.
  for (const char* fixed : {"Page setup", "Portrait", "Landscape"}) {
    if (QAction* action = PreviewAction(*dialog, fixed)) action->setVisible(false);
  }
  // Printing goes the program's way: straight to the chosen device, a PDF file asked for as usual.
  if (QAction* printAction = PreviewAction(*dialog, "Print")) {
    printAction->setObjectName(QStringLiteral("previewPrintAction"));
    QObject::disconnect(printAction, &QAction::triggered, dialog, nullptr);
    QObject::connect(printAction, &QAction::triggered, dialog, [dialog, print] {
      dialog->close();
      if (print) print();
    });
  }

  if (const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    const int height = area.height() * 9 / 10;
    dialog->resize(std::min(area.width(), height * 4 / 5), height);
  }
  dialog->open();  // draws the pages
  if (result->status == PrintStatus::Printed) {
    message = result->message;
    return dialog;
  }
  message = result->message.empty() ? std::string(msg::kPreviewFailed) : result->message;
  dialog->close();
  return nullptr;
}

}  // namespace tallimo
