// The recording surface: lazy pages like the real device, so page counts in tests mean the same.
#include "print/tests/recording_surface.h"

namespace tallimo {

namespace {

// Counts UTF-8 code points below U+0100 (half width) and the rest (full width).
double EmsOf(std::string_view text) {
  double ems = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const bool narrow = lead < 0x80 || (lead == 0xC2 || lead == 0xC3);
    ems += narrow ? 0.5 : 1.0;
    i += length;
  }
  return ems;
}

}  // namespace

double RecordingSurface::TextWidth(std::string_view text) {
  ++widthMeasurements_;
  return EmsOf(text) * size_ * kEmPerPoint;
}

double RecordingSurface::TextHeight(std::string_view) { return size_ * kEmPerPoint; }

int RecordingSurface::Touch() {
  if (!open_) {
    open_ = true;
    pageEnded_ = false;
    page_ = 1;
  } else if (pageEnded_) {
    pageEnded_ = false;
    ++page_;
  }
  return page_;
}

void RecordingSurface::PrintText(double x, double y, std::string_view text) {
  const int page = Touch();
  texts_.push_back(RecordedText{page, x, y, std::string(text), size_, font_});
}

void RecordingSurface::Line(double x1, double y1, double x2, double y2) {
  const int page = Touch();
  lines_.push_back(RecordedLine{page, x1, y1, x2, y2, dots_, style_});
}

void RecordingSurface::NewPage() {
  if (open_) pageEnded_ = true;
}

void RecordingSurface::EndDoc() {
  if (!open_) return;
  pagesSent_ += page_;
  ++documentsSent_;
  open_ = false;
  pageEnded_ = false;
  page_ = 0;
}

}  // namespace tallimo
