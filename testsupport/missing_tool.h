// A test that needs a tool the machine lacks (CUPS, poppler, LibreOffice, Qt's CUPS plugin)
// skips on a developer's machine, but fails where TALLIMO_REQUIRE_ALL=1 is set (CI, .ci/run):
// there a skip would hide lost coverage behind a green run.
#pragma once
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace tallimo::testing {

inline bool EveryToolRequired() {
  const char* value = std::getenv("TALLIMO_REQUIRE_ALL");
  return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

}  // namespace tallimo::testing

// Used as GTEST_SKIP() is, in a test body or SetUp: TALLIMO_SKIP_MISSING_TOOL() << "pdfinfo is not installed";
// Built as GoogleTest builds GTEST_SKIP and GTEST_FAIL, with the result chosen at run time.
#define TALLIMO_SKIP_MISSING_TOOL()                                                                           \
  return ::testing::internal::AssertHelper(                                                                   \
             ::tallimo::testing::EveryToolRequired() ? ::testing::TestPartResult::kFatalFailure               \
                                                     : ::testing::TestPartResult::kSkip,                      \
             __FILE__, __LINE__,                                                                              \
             ::tallimo::testing::EveryToolRequired() ? "TALLIMO_REQUIRE_ALL is set, and this test cannot run" \
                                                     : "Skipped") = ::testing::Message()
