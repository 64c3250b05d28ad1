// The printer surface on a real device: QPainter on a 1200-dpi A4 QPrinter, either a system
// printer (through CUPS) or a PDF file, with the document begun at the first thing drawn.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "print/printer_surface.h"

class QPrinter;
class QPainter;
class QFont;
class QFontMetricsF;

namespace tallimo {

// The save dialog's filter for the PDF device, in the common dialog's "description|pattern" form.
inline constexpr const char* kPdfFileFilter = "PDFファイル(*.pdf)|*.pdf";

// Asks the user for a file to save to, with an overwrite prompt; nullopt when cancelled.
using SaveFileAsker = std::function<std::optional<std::string>(const std::string& filter, const std::string& preset)>;

// Where a document goes.
struct PrintTarget {
  enum class Kind { Printer, PdfFile, PdfAsk };
  Kind kind = Kind::PdfFile;
  std::string printerName;   // Kind::Printer
  std::string pdfPath;       // Kind::PdfFile
  SaveFileAsker askPdfPath;  // Kind::PdfAsk: asked when the first thing is drawn
  std::string presetName;    // Kind::PdfAsk: the file name the dialog opens with

  static PrintTarget Printer(std::string name);
  static PrintTarget PdfFile(std::string path);
  static PrintTarget AskForPdf(SaveFileAsker ask, std::string presetName = {});
};

// The face an empty font setting stands for: the Japanese gothic installed with the program.
inline constexpr const char* kDefaultFontFace = "IPAGothic";

// A QPrinter set up as every report prints: A4 portrait at 1200 dpi, origin at the printable
// area's corner. A Printer target names the system printer; the PDF kinds get a PDF printer
// without a file yet. Needs a QGuiApplication.
std::unique_ptr<QPrinter> MakeReportPrinter(const PrintTarget& target);

// Needs a QGuiApplication.
class QtPrinterSurface : public PrinterSurface {
 public:
  explicit QtPrinterSurface(PrintTarget target);
  // Draws on a printer someone else owns and has set up with MakeReportPrinter, as a print
  // preview does: its pages are then exactly the pages printing would send.
  explicit QtPrinterSurface(QPrinter& printer);
  ~QtPrinterSurface() override;
  QtPrinterSurface(const QtPrinterSurface&) = delete;
  QtPrinterSurface& operator=(const QtPrinterSurface&) = delete;

  void SetDocumentTitle(const std::string& title) override;
  void SetFontName(const std::string& face) override;
  void SetFontSize(double points) override;
  double FontSize() const override { return size_; }
  double TextWidth(std::string_view text) override;
  double TextHeight(std::string_view text) override;
  void PrintText(double x, double y, std::string_view text) override;
  double ScaleHeight() override;
  double ScaleWidth() override;
  void SetDrawWidth(int dots) override;
  void SetDrawStyle(int style) override;
  void Line(double x1, double y1, double x2, double y2) override;
  void NewPage() override;
  void EndDoc() override;
  int PagesSent() const override { return pagesSent_; }
  std::string Error() const override { return error_; }
  std::string ErrorReason() const override { return errorReason_; }
  bool Cancelled() const override { return cancelled_; }

 private:
  bool Touch();  // begins the document or the pending page; false when nothing can be drawn
  bool Begin();
  void DiscardPartialPdf();
  void SetWriteError();    // the device or the file failed: the message, and for a file its reason
  bool IsPrinter() const;  // a system printer rather than a PDF file
  const QFontMetricsF& Metrics();
  void ApplyFont();
  void ApplyPen();

  PrintTarget target_;
  std::unique_ptr<QPrinter> ownedPrinter_;
  QPrinter* printer_ = nullptr;
  bool borrowed_ = false;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<QFont> font_;
  std::unique_ptr<QFontMetricsF> metrics_;
  double size_ = 10;
  int dots_ = 1;
  int style_ = kDrawSolid;
  bool fontDirty_ = true;
  bool penDirty_ = true;
  bool open_ = false;
  bool pageEnded_ = false;
  int pages_ = 0;
  int pagesSent_ = 0;
  bool cancelled_ = false;
  std::string error_;
  std::string errorReason_;
  std::string outputName_;  // the printer or file, for messages
  // A PDF is drawn into a passing file beside the chosen one and renamed over it only when
  // complete, so the user's file is never half a document.
  std::string pdfPartPath_;
};

}  // namespace tallimo
