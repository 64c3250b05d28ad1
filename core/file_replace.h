// Writing a whole file safely: the new contents go to a temporary file beside the target,
// which is flushed and renamed over it, so a failed write never damages the old file.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace tallimo {

// 0 on success, else the errno of the step that failed. A symbolic link keeps pointing at
// the file, which is replaced; the replaced file keeps its permissions. The temporary file
// is named TemporaryFileName(path, pid, n) and is gone when the call returns.
int ReplaceFileContents(const std::string& path, std::string_view data);

// Writes pieces of the new contents to the temporary file: false when one could not be written.
using PieceWriter = std::function<bool(std::string_view piece)>;
// What a write of contents made in pieces adds: bytes known only at the end, and a step taken once
// the file is whole but before it replaces the old one.
struct ReplaceSteps {
  // Bytes put over the file's own at an offset once every piece is in it, before beforeReplace:
  // for a head that names what follows it. Empty bytes: nothing.
  std::function<std::pair<std::size_t, std::string>()> lastly;
  std::function<void()> beforeReplace;
};
// The same, for contents made a piece at a time by produce, which hands each to the writer it
// is given and answers whether the contents are complete; when it answers false the old file
// stays as it was, and the result is ECANCELED unless a write failed first. Large pieces are
// written on a second thread while produce makes the next (past the page cache where the file
// system allows): the writer keeps a copy of each.
int ReplaceFileContentsFrom(const std::string& path, const std::function<bool(const PieceWriter& write)>& produce,
                            const ReplaceSteps& steps = {});

// "BOOK.tlmo.saving-<pid>-<n>": beside the file, telling which file and which process it is for.
std::string TemporaryFileName(const std::string& path, long pid, unsigned n);

// Removes the temporary files of path that a process which no longer runs left behind
// (killed in the middle of a save), including the "BOOK.tlmo.tmp<pid>-<n>" names of
// earlier versions. Returns how many went; failures are ignored.
int RemoveLeftoverTemporaryFiles(const std::string& path);

}  // namespace tallimo
