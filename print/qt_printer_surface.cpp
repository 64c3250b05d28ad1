// The real print device. The painter stays unscaled in device pixels (1200 dpi) and every mm is
// converted here: scaling the painter would make point-sized fonts come out at the wrong size.
#include "print/qt_printer_surface.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>
#include <QStringList>

#include "core/outcome.h"
#include "print/print_messages.h"

namespace tallimo {

namespace {

constexpr int kResolution = 1200;
constexpr double kPixelsPerMm = kResolution / kMmPerInch;
constexpr double kPixelsPerDot = kResolution / kDotsPerInch;
// The dash-dot pattern in mm, so it looks the same whatever the pen width.
constexpr double kDashMm = 1.6;
constexpr double kDashGapMm = 0.6;
constexpr double kDotMm = 0.3;

QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The passing name a PDF is drawn under: beside the target, hidden, and telling whose it is.
std::string PartPathFor(const std::string& path) {
  static int documents = 0;
  const std::filesystem::path target(path);
  return (target.parent_path() / ("." + target.filename().string() + ".tallimo-" + std::to_string(::getpid()) + "-" +
                                  std::to_string(++documents) + ".tmp"))
      .string();
}

// Whether the file ends as every complete PDF does, with its end-of-file marker: a write that
// failed half way (a full disk, a size limit) leaves a file without it and nothing else says so.
// Flushes the file to disk, which reports late write errors too.
bool CompletePdfOnDisk(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool complete = false;
  const off_t size = ::lseek(fd, 0, SEEK_END);
  if (size > 0) {
    char tail[64] = {};
    const off_t from = size > static_cast<off_t>(sizeof tail) ? size - static_cast<off_t>(sizeof tail) : 0;
    const ssize_t read = ::pread(fd, tail, static_cast<std::size_t>(size - from), from);
    if (read > 0) {
      std::string end(tail, static_cast<std::size_t>(read));
      while (!end.empty() && (end.back() == '\n' || end.back() == '\r' || end.back() == ' ')) end.pop_back();
      complete = end.size() >= 5 && end.compare(end.size() - 5, 5, "%%EOF") == 0;
    }
  }
  if (::fsync(fd) != 0) complete = false;
  if (::close(fd) != 0) complete = false;
  return complete;
}

}  // namespace

PrintTarget PrintTarget::Printer(std::string name) {
  PrintTarget t;
  t.kind = Kind::Printer;
  t.printerName = std::move(name);
  return t;
}

PrintTarget PrintTarget::PdfFile(std::string path) {
  PrintTarget t;
  t.kind = Kind::PdfFile;
  t.pdfPath = std::move(path);
  return t;
}

PrintTarget PrintTarget::AskForPdf(SaveFileAsker ask, std::string presetName) {
  PrintTarget t;
  t.kind = Kind::PdfAsk;
  t.askPdfPath = std::move(ask);
  t.presetName = std::move(presetName);
  return t;
}

std::unique_ptr<QPrinter> MakeReportPrinter(const PrintTarget& target) {
  std::unique_ptr<QPrinter> printer;
  if (target.kind == PrintTarget::Kind::Printer) {
    printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(ToQ(target.printerName)), QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::NativeFormat);
    printer->setPrinterName(ToQ(target.printerName));
  } else {
    printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
  }
  printer->setResolution(kResolution);
  printer->setDocName(QStringLiteral("Tallimo"));
  printer->setCreator(QStringLiteral("Tallimo"));
  printer->setFullPage(false);
  printer->setPageSize(QPageSize(QPageSize::A4));
  printer->setPageOrientation(QPageLayout::Portrait);
  // The origin is the printable area's corner: as close to the paper's as the device allows.
  if (!printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter))
    printer->setPageMargins(printer->pageLayout().minimumMargins(), printer->pageLayout().units());
  return printer;
}

QtPrinterSurface::QtPrinterSurface(PrintTarget target)
    : target_(std::move(target)),
      ownedPrinter_(MakeReportPrinter(target_)),
      printer_(ownedPrinter_.get()),
      painter_(std::make_unique<QPainter>()),
      font_(std::make_unique<QFont>()) {
  if (target_.kind == PrintTarget::Kind::Printer) outputName_ = target_.printerName;
  SetFontName(std::string());
}

QtPrinterSurface::QtPrinterSurface(QPrinter& printer)
    : printer_(&printer), borrowed_(true), painter_(std::make_unique<QPainter>()), font_(std::make_unique<QFont>()) {
  outputName_ = printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName().toStdString()
                                                                 : printer.outputFileName().toStdString();
  SetFontName(std::string());
}

QtPrinterSurface::~QtPrinterSurface() {
  if (open_) painter_->end();
  DiscardPartialPdf();
}

void QtPrinterSurface::SetWriteError() {
  if (IsPrinter()) {
    error_ = msg::PrinterFailed(outputName_);
    return;
  }
  error_ = msg::PdfNotWritable(outputName_);
  errorReason_ = WriteFailureReason(outputName_);
}

void QtPrinterSurface::DiscardPartialPdf() {
  if (pdfPartPath_.empty()) return;
  ::unlink(pdfPartPath_.c_str());
  pdfPartPath_.clear();
}

void QtPrinterSurface::SetDocumentTitle(const std::string& title) {
  if (!open_) printer_->setDocName(ToQ(title));
}

void QtPrinterSurface::SetFontName(const std::string& face) {
  QStringList families;
  if (!face.empty()) families << ToQ(face);
  families << QString::fromLatin1(kDefaultFontFace) << QStringLiteral("IPAPGothic");
  font_->setFamilies(families);
  font_->setStyleHint(QFont::SansSerif);
  font_->setHintingPreference(QFont::PreferNoHinting);
  font_->setPointSizeF(size_);
  fontDirty_ = true;
  metrics_.reset();
}

void QtPrinterSurface::SetFontSize(double points) {
  if (points == size_) return;
  size_ = points;
  font_->setPointSizeF(points > 0 ? points : 1);
  fontDirty_ = true;
  metrics_.reset();
}

const QFontMetricsF& QtPrinterSurface::Metrics() {
  if (!metrics_) metrics_ = std::make_unique<QFontMetricsF>(*font_, printer_);
  return *metrics_;
}

double QtPrinterSurface::TextWidth(std::string_view text) {
  return Metrics().horizontalAdvance(ToQ(text)) / kPixelsPerMm;
}

double QtPrinterSurface::TextHeight(std::string_view) { return Metrics().lineSpacing() / kPixelsPerMm; }

double QtPrinterSurface::ScaleHeight() { return printer_->pageLayout().paintRect(QPageLayout::Millimeter).height(); }

double QtPrinterSurface::ScaleWidth() { return printer_->pageLayout().paintRect(QPageLayout::Millimeter).width(); }

void QtPrinterSurface::SetDrawWidth(int dots) {
  dots_ = dots < 1 ? 1 : dots;
  penDirty_ = true;
}

void QtPrinterSurface::SetDrawStyle(int style) {
  style_ = style;
  penDirty_ = true;
}

bool QtPrinterSurface::Begin() {
  if (borrowed_) {
    // The owner has chosen the device or the file already.
  } else if (target_.kind == PrintTarget::Kind::Printer) {
    if (QPrinterInfo::printerInfo(ToQ(target_.printerName)).isNull()) {
      error_ = msg::PrinterNotFound(target_.printerName);
      return false;
    }
  } else {
    std::string path = target_.pdfPath;
    if (target_.kind == PrintTarget::Kind::PdfAsk) {
      const std::optional<std::string> chosen =
          target_.askPdfPath ? target_.askPdfPath(kPdfFileFilter, target_.presetName) : std::nullopt;
      if (!chosen || chosen->empty()) {
        cancelled_ = true;
        return false;
      }
      path = *chosen;
    }
    outputName_ = path;
    pdfPartPath_ = PartPathFor(path);
    printer_->setOutputFileName(QString::fromStdString(pdfPartPath_));
  }
  if (!painter_->begin(printer_)) {
    SetWriteError();
    DiscardPartialPdf();
    return false;
  }
  fontDirty_ = true;
  penDirty_ = true;
  return true;
}

bool QtPrinterSurface::Touch() {
  if (cancelled_ || !error_.empty()) return false;
  if (!open_) {
    if (!Begin()) return false;
    open_ = true;
    pageEnded_ = false;
    pages_ = 1;
  } else if (pageEnded_) {
    if (!printer_->newPage()) {
      SetWriteError();
      return false;
    }
    pageEnded_ = false;
    ++pages_;
  }
  return true;
}

bool QtPrinterSurface::IsPrinter() const { return printer_->outputFormat() == QPrinter::NativeFormat; }

void QtPrinterSurface::ApplyFont() {
  if (!fontDirty_) return;
  painter_->setFont(*font_);
  fontDirty_ = false;
}

void QtPrinterSurface::ApplyPen() {
  if (!penDirty_) return;
  QPen pen(Qt::black);
  const double widthPx = dots_ * kPixelsPerDot;
  pen.setWidthF(widthPx);
  pen.setJoinStyle(Qt::MiterJoin);
  if (style_ == kDrawDashDot && dots_ <= 1) {
    // Qt counts dash lengths in pen widths; convert the mm pattern for this width.
    const double unitMm = widthPx / kPixelsPerMm;
    pen.setDashPattern({kDashMm / unitMm, kDashGapMm / unitMm, kDotMm / unitMm, kDashGapMm / unitMm});
    pen.setCapStyle(Qt::FlatCap);
  } else {
    // Square caps close the corners where a row's rule meets a column's rule.
    pen.setStyle(Qt::SolidLine);
    pen.setCapStyle(Qt::SquareCap);
  }
  painter_->setPen(pen);
  penDirty_ = false;
}

void QtPrinterSurface::PrintText(double x, double y, std::string_view text) {
  if (!Touch()) return;
  ApplyFont();
  painter_->drawText(QPointF(x * kPixelsPerMm, y * kPixelsPerMm + Metrics().ascent()), ToQ(text));
}

void QtPrinterSurface::Line(double x1, double y1, double x2, double y2) {
  if (!Touch()) return;
  ApplyPen();
  painter_->drawLine(QPointF(x1 * kPixelsPerMm, y1 * kPixelsPerMm), QPointF(x2 * kPixelsPerMm, y2 * kPixelsPerMm));
}

void QtPrinterSurface::NewPage() {
  if (open_) pageEnded_ = true;
}

void QtPrinterSurface::EndDoc() {
  if (!open_) return;
  open_ = false;
  pageEnded_ = false;
  const bool ended = painter_->end();
  bool written = ended && printer_->printerState() != QPrinter::Error;
  if (written && !pdfPartPath_.empty()) {
    // The PDF replaces the chosen file only when it is complete and on disk.
    written =
        error_.empty() && CompletePdfOnDisk(pdfPartPath_) && ::rename(pdfPartPath_.c_str(), outputName_.c_str()) == 0;
    if (written) pdfPartPath_.clear();
  }
  // Told before the passing file goes: a full disk is full only while it is there.
  if (!written && error_.empty()) SetWriteError();
  DiscardPartialPdf();
  if (!written) return;
  if (error_.empty()) pagesSent_ += pages_;
  pages_ = 0;
}

}  // namespace tallimo
