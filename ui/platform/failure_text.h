// How every window shows a failure: the given message and, on the next line, the reason the
// program knows (disk full, permission denied, name too long ...).
#pragma once
#include <QString>

#include "core/outcome.h"

namespace tallimo {

inline QString FailureText(const Outcome& outcome) { return QString::fromStdString(outcome.Text()); }

}  // namespace tallimo
