/*
 * Picks a template's path: the file beside the program when it is a regular file, else the
 * installed copy, else the beside path anyway.
 */
#include "excel/template_location.h"

#include <filesystem>

namespace tallimo {

const char* const kInstalledTemplatesFromProgram = TALLIMO_INSTALLED_TEMPLATES_FROM_PROGRAM;

std::string FindTemplate(const std::string& programDir, const std::string& fileName) {
  namespace fs = std::filesystem;
  const fs::path beside = fs::path(programDir) / fileName;
  const fs::path installed = (fs::path(programDir) / kInstalledTemplatesFromProgram / fileName).lexically_normal();
  // With the error_code overload a failed check does not throw and just counts as no file.
  std::error_code error;
  if (fs::is_regular_file(beside, error)) return beside.string();
  if (fs::is_regular_file(installed, error)) return installed.string();
  return beside.string();
}

}  // namespace tallimo
