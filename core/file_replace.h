// Writing a whole file safely: the new contents go to a temporary file beside the target,
// which is flushed and renamed over it, so a failed write never damages the old file.
#pragma once
#include <string>
#include <string_view>

namespace tallimo {

// 0 on success, else the errno of the step that failed. A symbolic link keeps pointing at
// the file, which is replaced; the replaced file keeps its permissions.
int ReplaceFileContents(const std::string& path, std::string_view data);

}  // namespace tallimo
