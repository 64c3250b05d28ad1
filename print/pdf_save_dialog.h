// The save dialog the PDF device asks through: "PDFファイル(*.pdf)" files only, ".pdf" added
// to a bare name, and a question before an existing file is overwritten.
#pragma once
#include "print/qt_printer_surface.h"

class QWidget;

namespace tallimo {

// An asker for PrintDevices::SetPdfFileAsker that opens the dialog owned by parent.
SaveFileAsker PdfSaveDialog(QWidget* parent);

}  // namespace tallimo
