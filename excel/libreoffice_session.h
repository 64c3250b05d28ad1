// Starting a spreadsheet session on a private, headless LibreOffice Calc for one output, and the
// factory type through which the output driver gets a session; tests hand in a fake instead.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "excel/spreadsheet_session.h"

namespace tallimo {

struct LibreOfficeOptions {
  std::string program = "/usr/lib/libreoffice/program/soffice";
  // Where the run's private profile is made; empty means the system's temporary directory.
  std::string workDir;
  // Longest wait for the office to accept the connection after its start.
  std::chrono::milliseconds startTimeout{60000};
  // A single call that takes longer counts as a hung office, which is then killed.
  std::chrono::milliseconds callTimeout{120000};
};

// Starts a private office and connects to it. Never null: when the start fails the session
// comes back already failed, with the reason as its failure message. The office process
// group ends with Quit() or the session's destruction, whatever happened before.
std::unique_ptr<SpreadsheetSession> StartLibreOfficeSession(const LibreOfficeOptions& options = {});

using SpreadsheetSessionFactory = std::function<std::unique_ptr<SpreadsheetSession>()>;

}  // namespace tallimo
