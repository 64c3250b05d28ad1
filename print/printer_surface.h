// The print device as the report printers see it: millimetres from the top-left of the printable
// area, fonts in points, lines in device dots. A Qt back end prints; the tests bring a recording one.
#pragma once
#include <string>
#include <string_view>

namespace tallimo {

// One device dot is 1/600 inch, the dot of a common laser printer, whatever the real resolution.
inline constexpr double kDotsPerInch = 600.0;
inline constexpr double kMmPerInch = 25.4;

// DrawStyle codes.
inline constexpr int kDrawSolid = 0;
inline constexpr int kDrawDashDot = 3;

class PrinterSurface {
 public:
  virtual ~PrinterSurface() = default;

  // Face name; empty means the default Japanese gothic face.
  // The document's name, for the print queue and the PDF's title; taken when the document begins.
  virtual void SetDocumentTitle(const std::string& title) { (void)title; }
  virtual void SetFontName(const std::string& face) = 0;
  // Size in points, fractions allowed.
  virtual void SetFontSize(double points) = 0;
  virtual double FontSize() const = 0;

  // Width and line height of a text in the current font, in mm.
  virtual double TextWidth(std::string_view text) = 0;
  virtual double TextHeight(std::string_view text) = 0;

  // CurrentX = x, CurrentY = y, then print: the text's line box has its top-left corner there.
  virtual void PrintText(double x, double y, std::string_view text) = 0;

  // Printable height of the page, in mm.
  virtual double ScaleHeight() = 0;
  // Printable width of the page, mm.
  virtual double ScaleWidth() = 0;

  // Width of the lines that follow, in whole device dots.
  virtual void SetDrawWidth(int dots) = 0;
  // kDrawSolid or kDrawDashDot; a width above one dot always draws solid.
  virtual void SetDrawStyle(int style) = 0;
  // One straight black line between two points (mm).
  virtual void Line(double x1, double y1, double x2, double y2) = 0;

  // Ends the page; the next one keeps units, paper and font.
  virtual void NewPage() = 0;
  // Ends the document and sends it to the device; directly after NewPage it adds no blank page.
  // A document that never drew anything sends nothing.
  virtual void EndDoc() = 0;

  // Pages of the documents sent so far.
  virtual int PagesSent() const = 0;
  // Why the device could not take the document; empty while all is well.
  virtual std::string Error() const = 0;
  // What lay beneath that, when known (disk full, permission denied ...), for the line below it.
  virtual std::string ErrorReason() const { return {}; }
  // True when the user declined to name the output file; nothing is printed then.
  virtual bool Cancelled() const = 0;
};

}  // namespace tallimo
