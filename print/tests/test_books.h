// Small hand-made books and print settings shared by the printing tests, and a progress fake
// that remembers every call in order.
#pragma once
#include <string>
#include <vector>

#include "core/book.h"
#include "core/session.h"
#include "print/printer_surface.h"
#include "print/progress_reporter.h"
#include "testsupport/run_command.h"

namespace tallimo::testing {

// Print settings at 10 points, so the recording surface gives digit width 2, kanji width 4,
// cell padding 1, row height 4.5 and a header step of 8.5 mm; margins top 10, left 15, bottom 10.
PrintOptions TenPointOptions();

JournalEntry Entry(const std::string& date, const std::string& debit, const std::string& debitAmount,
                   const std::string& credit, const std::string& creditAmount, const std::string& description);

AccountRecord Account(const std::string& code, const std::string& name, const std::string& class1,
                      const std::string& class2, const std::string& class3, Money opening);

// 現金 (opening 1,000,000), 資本金 (1,000,000), 売上 and 仕入, with entries in January,
// March and April 2024; company "テスト商事", fiscal year "令和6年度".
Book SmallBook();

class RecordingProgress : public ProgressReporter {
 public:
  void Open() override { calls.push_back("Open"); }
  void SetCaption(const std::string& text) override { calls.push_back("Caption " + text); }
  void SetHeadline(const std::string& text) override { calls.push_back("Headline " + text); }
  void SetPercentText(const std::string& text) override { calls.push_back("Percent " + text); }
  void SetDetailText(const std::string& text) override { calls.push_back("Detail " + text); }
  void SetMaximum(double maximum) override { calls.push_back("Maximum " + Number(maximum)); }
  void SetValue(double value) override { calls.push_back("Value " + Number(value)); }
  void SetOkEnabled(bool enabled) override { calls.push_back(enabled ? "OK on" : "OK off"); }

  std::vector<std::string> calls;

 private:
  static std::string Number(double v) { return std::to_string(static_cast<long long>(v)); }
};

}  // namespace tallimo::testing

namespace tallimo::testing {

// A fresh directory under the system's temporary directory, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// pdfinfo's page count; -1 when the file is no PDF poppler can read.
int PdfPageCount(const std::string& pdfPath);

// pdftotext -layout of one page (1-based), or of the whole file for page 0: a spread title
// stays on one line.
std::string PdfText(const std::string& pdfPath, int page = 0);

// pdftotext -layout of every page, split at the page breaks.
std::vector<std::string> PdfPageTexts(const std::string& pdfPath);

// Pages a journal of rows rows takes on the surface, from the page frame's own arithmetic:
// the body starts below the title row, the header step, the company row and the column
// headers, and a row fits while y + RowHeight + 1 + bottom margin <= ScaleHeight.
int JournalPageCount(PrinterSurface& surface, const PrintOptions& options, int rows);

// The text without blanks and line breaks, so spread titles read as one word.
std::string WithoutBlanks(const std::string& text);

}  // namespace tallimo::testing
