/*
 * Turns the settings file's texts for window state, geometry and journal column widths into
 * numbers and back, with small helpers for the command line and file extensions. Numbers are read
 * through the money parser. GeometryToStore decides which parts of the saved geometry come from
 * the live frame and which go back unchanged from the last restore.
 */
#include "ui/platform/window_settings.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/money.h"

namespace tallimo {

std::optional<double> SettingNumber(std::string_view text) {
  const std::optional<Money> value = ParseMoney(text);
  if (!value) return std::nullopt;
  // The parsed value is scaled by kMoneyScale, and dividing by it gives the plain number back.
  return static_cast<double>(*value) / static_cast<double>(kMoneyScale);
}

std::optional<StoredWindowState> SettingWindowState(std::string_view text) {
  const std::optional<double> value = SettingNumber(text);
  if (!value) return std::nullopt;
  // A text such as 1.5 matches none of the three states and gives nullopt.
  if (*value == 0) return StoredWindowState::Normal;
  if (*value == 1) return StoredWindowState::Minimised;
  if (*value == 2) return StoredWindowState::Maximised;
  return std::nullopt;
}

std::optional<std::vector<double>> SettingColumnWidths(std::string_view text, int columnCount) {
  std::vector<double> widths;
  // An empty text is an empty list, not a failure, so the caller keeps its current widths.
  if (text.empty()) return widths;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string_view piece = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
    const std::optional<double> width = SettingNumber(piece);
    if (!width || *width < 0) return std::nullopt;
    widths.push_back(*width);
    // This is checked after the push, so exactly columnCount pieces pass: with 3 columns "1,2,3"
    // gives three widths and "1,2,3,4" gives nullopt.
    if (static_cast<int>(widths.size()) > columnCount) return std::nullopt;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return widths;
}

std::string ColumnWidthsText(const std::vector<double>& widthsTwips) {
  std::string text;
  for (std::size_t i = 0; i < widthsTwips.size(); ++i) {
    if (i != 0) text += ',';
    // std::trunc drops the fraction toward zero, so 1399.7 is written as 1399.
    text += std::to_string(static_cast<long long>(std::trunc(widthsTwips[i])));
  }
  return text;
}

std::string CommandLineText(const std::vector<std::string>& arguments) {
  std::string joined;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i != 0) joined += ' ';
    joined += arguments[i];
  }
  // Quotes are removed after the join, so the arguments "my and book.tlmo" come back as one path,
  // my book.tlmo, with its blank kept.
  std::erase(joined, '"');
  return joined;
}

bool EndsWithExtension(std::string_view text, std::string_view extension) {
  if (text.size() < extension.size()) return false;
  const std::string_view tail = text.substr(text.size() - extension.size());
  // Each byte is folded on its own, so only single-byte letters compare without regard to case.
  return std::equal(tail.begin(), tail.end(), extension.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

StoredGeometry GeometryToStore(const PixelRect& frameNow, int innerWidthNow, int innerHeightNow,
                               const std::optional<RestoredPlacement>& restored, double twipsPerPixel) {
  // Starts from the live frame, each pixel value multiplied by twipsPerPixel: a 640-pixel-wide
  // frame at 15 gives 9600 twips.
  StoredGeometry out{frameNow.height * twipsPerPixel, frameNow.width * twipsPerPixel, frameNow.y * twipsPerPixel,
                     frameNow.x * twipsPerPixel};
  if (!restored) return out;
  // An inner size unchanged since the restore means the user left the size alone, so the read
  // twips go back even if the frame has grown since.
  if (innerWidthNow == restored->innerWidth && innerHeightNow == restored->innerHeight) {
    out.width = restored->twips.width;
    out.height = restored->twips.height;
  }
  // Place is judged apart from size, so a window that was only moved keeps its read size, and a
  // window that was only resized keeps its read place.
  if (frameNow.x == restored->frameX && frameNow.y == restored->frameY) {
    out.left = restored->twips.left;
    out.top = restored->twips.top;
  }
  return out;
}

}  // namespace tallimo
