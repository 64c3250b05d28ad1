// Everything one run of the program owns: the open book as a document, the run state, and
// the clock. Created once by main (or a test) and handed to the windows by reference.
#pragma once
#include <functional>

#include "core/date.h"
#include "core/book.h"
#include "core/session.h"
#include "document/book_document.h"
#include "reports/report_view.h"

namespace tallimo {

struct AppState {
  // Every change of the book is an edit applied to the document.
  BookDocument document;
  // The book as it stands, to read.
  const Book& book = document.Contents();
  RunState run;
  // LastRequest and ShownRequest: they outlive the report dialog for the whole run.
  ReportRequests reports;
  // "Today" is a platform edge: tests fix it, the program asks the clock.
  std::function<Date()> today = [] { return Today(); };
};

}  // namespace tallimo
