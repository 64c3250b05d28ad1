// How every window shows a failure: the given message and, on the next line, the reason the
// program knows (disk full, permission denied, name too long ...).
#pragma once
#include <string>

#include <QString>

#include "core/outcome.h"

namespace tallimo {

inline QString FailureText(const Outcome& outcome) { return QString::fromStdString(outcome.Text()); }

// The failure message with its reason on the line below, as every failed open or save shows it.
inline QString WithReason(const char* message, const std::string& reason) {
  return FailureText(Outcome::Failed(message, reason));
}

}  // namespace tallimo
