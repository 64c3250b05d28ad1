// The device list over QPrinterInfo, which on Linux asks CUPS each time, so printers added while
// the program runs appear in the next list.
#include "print/print_devices.h"

#include <QPrinterInfo>
#include <QString>
#include <QStringList>

namespace tallimo {

std::vector<std::string> Printers() {
  std::vector<std::string> names;
  // Installed printers come first and the PDF device is always appended last.
  for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(name.toStdString());
  names.emplace_back(kPdfDeviceName);
  return names;
}

std::string DefaultPrinterName() {
  // Fallback order: the system default, then the first installed printer, then the PDF device.
  const QString name = QPrinterInfo::defaultPrinterName();
  if (!name.isEmpty()) return name.toStdString();
  const QStringList installed = QPrinterInfo::availablePrinterNames();
  if (!installed.isEmpty()) return installed.front().toStdString();
  return kPdfDeviceName;
}

// Chosen once at construction; a later change of system default does not move it.
PrintDevices::PrintDevices() : current_(DefaultPrinterName()) {}

bool PrintDevices::SelectPrinterByName(const std::string& name) {
  // Checked against a fresh list, so a printer added since start can be chosen; an unknown name
  // leaves the current device and returns false.
  for (const std::string& device : Printers()) {
    if (device == name) {
      current_ = device;
      return true;
    }
  }
  return false;
}

std::unique_ptr<PrinterSurface> PrintDevices::OpenCurrent(const std::string& presetName) const {
  // The PDF device asks for a file through askPdf_, offering presetName; any other name opens that
  // printer.
  if (current_ == kPdfDeviceName)
    return std::make_unique<QtPrinterSurface>(PrintTarget::AskForPdf(askPdf_, presetName));
  return std::make_unique<QtPrinterSurface>(PrintTarget::Printer(current_));
}

PrinterLookup MakePrinterLookup(PrintDevices& devices) {
  PrinterLookup lookup;
  // Both lambdas hold devices by reference, so it must outlive the lookup.
  lookup.defaultPrinterName = [&devices] { return devices.CurrentName(); };
  lookup.selectPrinterByName = [&devices](const std::string& name) { return devices.SelectPrinterByName(name); };
  return lookup;
}

}  // namespace tallimo
