// The print devices the program offers: the system's installed printers, then "PDFファイル",
// one of which is the current device that every print run goes to.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/session.h"
#include "print/printer_surface.h"
#include "print/qt_printer_surface.h"

namespace tallimo {

// The device after the installed printers: prints to a PDF file chosen when printing starts.
inline constexpr const char* kPdfDeviceName = "PDFファイル";

// The installed printers' DeviceNames in system order, then kPdfDeviceName.
std::vector<std::string> Printers();

// The system's default printer; the first installed one when none is marked default;
// kPdfDeviceName on a machine without printers.
std::string DefaultPrinterName();

// The current device. Owned by the main window (or the command-line tool) for the whole run.
class PrintDevices {
 public:
  PrintDevices();  // starts on DefaultPrinterName()

  const std::string& CurrentName() const { return current_; }

  // The first device in Printers() whose name equals name exactly becomes current: true.
  // With no match the current device stays: false.
  bool SelectPrinterByName(const std::string& name);

  // Who names the file when the PDF device prints (the save dialog in the program).
  void SetPdfFileAsker(SaveFileAsker asker) { askPdf_ = std::move(asker); }

  // A surface on the current device; presetName is offered when the PDF device asks for a file.
  // Needs a QGuiApplication.
  std::unique_ptr<PrinterSurface> OpenCurrent(const std::string& presetName = {}) const;

 private:
  std::string current_;
  SaveFileAsker askPdf_;
};

// The start-up printer check's view of the devices, for InitSession.
PrinterLookup MakePrinterLookup(PrintDevices& devices);

}  // namespace tallimo
