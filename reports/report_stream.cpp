// Streaming through the catalogue: a row with a streamer gives its blocks as they come, the
// all-accounts ledger its sections, and any other report one block built whole.
#include "reports/report_stream.h"

#include "reports/report_catalogue.h"

namespace tallimo {

ReportOutcome StreamReport(const Book& book, const ReportRequest& request, ReportSink& sink, const ReportWarning& warn,
                           std::size_t blockRows) {
  const ReportEntry* entry = FindReport(request.kind);
  if (entry == nullptr) return ReportOutcome{};
  if (entry->scope == ReportScope::EveryAccount) {
    return WalkAllLedgers(book, request, [&](const LedgerVisit& visit) {
      if (!visit.toOutput) return true;
      return sink.BeginSection(*visit.view, visit.account) && sink.AddRows(*visit.view) && sink.EndSection(*visit.view);
    });
  }
  ReportView view;
  if (entry->stream != nullptr) {
    bool begun = false;
    const bool whole = entry->stream(book, request, view, blockRows, [&](const ReportView& block) {
      if (begun) return sink.AddRows(block);
      begun = true;
      return sink.BeginSection(block, nullptr);
    });
    if (whole) sink.EndSection(view);
    return ReportOutcome{true, {}};
  }
  const ReportOutcome built = BuildReport(book, request, view, warn);
  if (built.built) {
    if (sink.BeginSection(view, nullptr) && sink.AddRows(view)) sink.EndSection(view);
  }
  return built;
}

}  // namespace tallimo
