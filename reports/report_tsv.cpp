// TSV writing. A tab or line break inside a text (a description read from a foreign book)
// becomes a blank, so every line keeps its cell count.
#include "reports/report_tsv.h"

namespace tallimo {

namespace {

void AppendCell(std::string& out, const std::string& text) {
  const std::size_t at = out.size();
  out.append(text);
  for (std::size_t i = at; i < out.size(); ++i) {
    const char c = out[i];
    if (c == '\t' || c == '\n' || c == '\r') out[i] = ' ';
  }
}

}  // namespace

void AppendReportCaptionTsv(std::string& out, const ReportView& view) {
  AppendCell(out, view.Caption());
  out.push_back('\n');
}

void AppendReportHeaderTsv(std::string& out, const ReportView& view) {
  const std::size_t columns = view.ColumnCount();
  for (std::size_t c = 0; c < columns; ++c) {
    if (c > 0) out.push_back('\t');
    AppendCell(out, view.Column(c).header);
  }
  out.push_back('\n');
}

void AppendReportBodyTsv(std::string& out, const ReportView& view) {
  AppendReportHeaderTsv(out, view);
  AppendReportRowsTsv(out, view);
}

void AppendReportRowsTsv(std::string& out, const ReportView& view) {
  const std::size_t columns = view.ColumnCount();
  for (std::size_t r = 1; r <= view.RowCount(); ++r) {
    for (std::size_t c = 0; c < columns; ++c) {
      if (c > 0) out.push_back('\t');
      AppendCell(out, view.Cell(r, c));
    }
    out.push_back('\n');
  }
}

std::string ReportToTsv(const ReportView& view) {
  std::string out;
  AppendReportCaptionTsv(out, view);
  AppendReportBodyTsv(out, view);
  return out;
}

std::string ReportBodyToTsv(const ReportView& view) {
  std::string out;
  AppendReportBodyTsv(out, view);
  return out;
}

}  // namespace tallimo
