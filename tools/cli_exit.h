// tallimo-cli's exit statuses, for every command; the help and the manual page list them from here.
#pragma once

namespace tallimo {

inline constexpr int kExitSuccess = 0;
// A book or data problem: a book that does not open, an entry that does not pass, output that
// cannot be written. For `check`: the book has problems.
inline constexpr int kExitDataError = 1;
// A command-line mistake. For `check` also a book that cannot be read at all, so that a script
// tells "problems found" from "nothing checked".
inline constexpr int kExitUsageError = 2;

}  // namespace tallimo
