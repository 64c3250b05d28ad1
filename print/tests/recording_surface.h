// A printer surface that draws nothing and records every text and line with its page, position,
// size, width and style, with simple round-number font metrics, so the page engine can be tested.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "print/printer_surface.h"

namespace tallimo {

struct RecordedText {
  int page = 0;  // 1-based page of the document it was printed on
  double x = 0;
  double y = 0;
  std::string text;
  double size = 0;
  std::string font;
};

struct RecordedLine {
  int page = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int dots = 0;
  int style = 0;
};

class RecordingSurface : public PrinterSurface {
 public:
  // The fake face: an em of size × 0.4 mm; characters below U+0100 take half an em, all others a
  // whole one; every text is one em high. Round numbers keep the expected positions readable.
  static constexpr double kEmPerPoint = 0.4;

  explicit RecordingSurface(double scaleHeight = 297.0) : scaleHeight_(scaleHeight) {}

  void SetFontName(const std::string& face) override { font_ = face; }
  void SetFontSize(double points) override { size_ = points; }
  double FontSize() const override { return size_; }
  double TextWidth(std::string_view text) override;
  double TextHeight(std::string_view text) override;
  void PrintText(double x, double y, std::string_view text) override;
  double ScaleHeight() override { return scaleHeight_; }
  double ScaleWidth() override { return scaleWidth_; }
  void SetScaleWidth(double mm) { scaleWidth_ = mm; }
  void SetDrawWidth(int dots) override { dots_ = dots; }
  void SetDrawStyle(int style) override { style_ = style; }
  void Line(double x1, double y1, double x2, double y2) override;
  void NewPage() override;
  void EndDoc() override;
  int PagesSent() const override { return pagesSent_; }
  std::string Error() const override { return {}; }
  bool Cancelled() const override { return false; }

  const std::vector<RecordedText>& Texts() const { return texts_; }
  const std::vector<RecordedLine>& Lines() const { return lines_; }
  int DocumentsSent() const { return documentsSent_; }
  int WidthMeasurements() const { return widthMeasurements_; }
  int CurrentDrawWidth() const { return dots_; }
  int CurrentDrawStyle() const { return style_; }
  const std::string& CurrentFontName() const { return font_; }

 private:
  int Touch();  // opens the document or the pending page; returns the current page

  double scaleHeight_;
  double scaleWidth_ = 1000;  // wide enough for any table unless a test narrows it

  std::string font_;
  double size_ = 10;
  int dots_ = 1;
  int style_ = kDrawSolid;
  bool open_ = false;
  bool pageEnded_ = false;
  int page_ = 0;
  int pagesSent_ = 0;
  int documentsSent_ = 0;
  int widthMeasurements_ = 0;
  std::vector<RecordedText> texts_;
  std::vector<RecordedLine> lines_;
};

}  // namespace tallimo
