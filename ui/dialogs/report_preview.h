// The print preview of a report: Qt's preview dialog over the page engine, drawn on a printer
// set up as printing sets it up for the chosen device, so its pages are the pages printing sends.
#pragma once
#include <functional>
#include <string>

#include "core/book.h"
#include "core/session.h"
#include "reports/report_view.h"

class QPrintPreviewDialog;
class QWidget;

namespace tallimo {

struct PreviewJob {
  const Book& book;
  const PrintOptions& options;  // the print settings, as a print run reads them
  ReportRequest request;        // the report the list shows
  const ReportView& view;       // its rows; the all-accounts ledger builds its own
  std::string deviceName;       // the chosen device: a system printer or the PDF device
};

// Opens the preview window-modal over owner and returns it (it deletes itself when closed);
// its print command closes it and calls print, the owner's own print of the same report.
// When the report draws nothing, or fails, no preview stays open: nullptr, message says why.
QPrintPreviewDialog* OpenReportPreview(QWidget* owner, const PreviewJob& job, std::function<void()> print,
                                       std::string& message);

}  // namespace tallimo
