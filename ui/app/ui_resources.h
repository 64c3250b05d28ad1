// The program's own pictures: the program icon and the toolbar images, drawn as SVG and
// compiled into the program, so no icon theme is needed.
#pragma once
#include <QIcon>

namespace tallimo {

enum class ToolbarImage { Save, Open, Reports };

// Registers the compiled-in pictures; safe to call more than once.
void InitUiResources();
QIcon ProgramIcon();
QIcon ToolbarIcon(ToolbarImage image);

}  // namespace tallimo
