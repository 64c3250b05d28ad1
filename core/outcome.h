// What an operation that can fail hands back across a module boundary: success, or the message
// the user is shown and, when known, the underlying reason for the line below it.
#pragma once
#include <string>
#include <utility>

namespace tallimo {

struct Outcome {
  bool ok = true;
  std::string message;  // the given failure text, empty on success
  std::string reason;   // why, in the user's words (disk full, permission denied ...); may be empty

  static Outcome Success() { return {}; }
  static Outcome Failed(std::string message, std::string reason = {}) {
    return {false, std::move(message), std::move(reason)};
  }
  // The message with the reason on the next line, as the windows show a failure.
  std::string Text() const;
};

// What a system error number means, in the words of the program's other messages.
std::string ErrorText(int error);
// The same for a file that could not be read: permission to read, not to write, is missing.
std::string ReadErrorText(int error);

// Why a file could not be written at path, found after the fact by trying what a write needs:
// the folder, a file of that name beside it, free space, the process's file-size limit.
// Ends with "。"; empty when nothing tells.
std::string WriteFailureReason(const std::string& path);

}  // namespace tallimo
