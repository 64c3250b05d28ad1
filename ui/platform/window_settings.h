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

// A rectangle in pixels, as Qt measures a window.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// What start-up restored: the geometry read (twips), the window's inner size once restored (and
// corrected for a frame known by then), and where its frame stood.
struct RestoredPlacement {
  StoredGeometry twips;
  int innerWidth = 0;
  int innerHeight = 0;
  int frameX = 0;
  int frameY = 0;
};

// The outer geometry the exit writes: the frame as Qt measures it now, except that a size or a
// place the user left alone goes back exactly as it was read. A frame that the window manager
// adds after start-up (and that Qt may never have been able to take off) is then never counted
// into the saved size, start after start. twipsPerPixel converts Qt's pixels.
StoredGeometry GeometryToStore(const PixelRect& frameNow, int innerWidthNow, int innerHeightNow,
                               const std::optional<RestoredPlacement>& restored, double twipsPerPixel);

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
