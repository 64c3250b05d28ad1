/*
 * Turns a voucher into the history's text and reads that text back as a one-line summary.
 * VoucherContent writes every debit line, then every credit line, each as one newline-separated
 * row of seven tab-separated fields. ContentSummary splits such text at newlines and tabs, keeps
 * each row's non-empty fields joined by spaces, and joins the rows with " ／ ".
 */
#include "core/history_text.h"

#include "core/consumption_tax.h"

namespace tallimo {

std::string VoucherContent(const Voucher& voucher) {
  std::string out;
  for (const auto& [side, lines] : {std::pair{"借方", &voucher.lines.debit}, std::pair{"貸方", &voucher.lines.credit}}) {
    for (const VoucherLine& l : *lines) {
      if (!out.empty()) out += '\n';
      out.append(side).append("\t").append(l.account).append("\t").append(AmountText(l.amount)).append("\t");
      out.append(l.description).append("\t").append(l.counterparty).append("\t");
      if (l.tax) out += InfoOf(*l.tax).name;
      out += '\t';
      // A category of 0 leaves the last field empty, so each row still has its seven fields and
      // six tabs.
      if (l.category != 0) out += std::to_string(l.category);
    }
  }
  return out;
}

std::string ContentSummary(std::string_view content) {
  std::string out;
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    // With no newline left, the whole rest is dropped, so the outer loop ends after the last row.
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    if (!out.empty()) out += " ／ ";
    // The fields that say something, in their order, tabs made spaces.
    bool first = true;
    while (true) {
      const std::size_t tab = line.find('\t');
      const std::string_view field = line.substr(0, tab);
      if (!field.empty()) {
        if (!first) out += ' ';
        out += field;
        first = false;
      }
      if (tab == std::string_view::npos) break;
      line.remove_prefix(tab + 1);
    }
  }
  return out;
}

}  // namespace tallimo
