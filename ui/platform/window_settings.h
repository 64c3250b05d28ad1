// The main window's geometry and the journal's column widths as the settings file keeps them:
// texts read back into numbers at start-up, and numbers written out at exit. No widgets here.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallimo {

enum class StoredWindowState { Normal = 0, Minimised = 1, Maximised = 2 };

// Outer size and position in twips.
struct StoredGeometry {
  double height = 0;
  double width = 0;
  double top = 0;
  double left = 0;
};

// A setting converted with the system's number parser; nullopt when missing or not a number.
std::optional<double> SettingNumber(std::string_view text);
// "0", "1" or "2" (as numbers); anything else is nullopt.
std::optional<StoredWindowState> SettingWindowState(std::string_view text);

// "1400,1300,..." into widths for at most columnCount columns. An empty text gives no
// widths; a piece that is not a non-negative number, or too many pieces, give nullopt.
std::optional<std::vector<double>> SettingColumnWidths(std::string_view text, int columnCount);
// Widths cut to whole numbers and joined by "," without blanks.
std::string ColumnWidthsText(const std::vector<double>& widthsTwips);

// The command line as one path: the arguments joined by blanks, every '"' removed.
std::string CommandLineText(const std::vector<std::string>& arguments);
// True when the text ends with the extension, compared without regard to case.
bool EndsWithExtension(std::string_view text, std::string_view extension);

}  // namespace tallimo
