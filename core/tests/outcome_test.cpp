/*
 * Tests for Outcome's message text and for WriteFailureReason, which names what would stop a file
 * being written at a path. It returns an empty string when nothing stands in the way.
 */
#include "core/outcome.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace tallimo {
namespace {

namespace fs = std::filesystem;

class WriteFailureReasonTest : public ::testing::Test {
 protected:
  // mkdtemp fills in the XXXXXX in place, giving each run its own directory.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tallimo-outcome-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // Write permission is given back first, so that remove_all can delete the contents of the
    // locked folder.
    fs::permissions(dir / "locked", fs::perms::owner_all, ignored);
    fs::remove_all(dir, ignored);
  }
  fs::path dir;
};

TEST_F(WriteFailureReasonTest, NamesWhatStandsInTheWayOfTheFile) {
  fs::create_directories(dir / "taken.pdf");
  fs::create_directories(dir / "locked");
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  const bool root = ::geteuid() == 0;  // root writes anywhere, so a locked folder tells it nothing
  const struct {
    const char* name;
    fs::path path;
    std::string reason;
  } cases[] = {
      {"a writable place tells nothing", dir / "fine.pdf", ""},
      {"a missing folder", dir / "no" / "such" / "x.pdf", "フォルダーがありません。"},
      {"a name longer than a file name may be", dir / (std::string(300, 'a') + ".pdf"), "ファイル名が長すぎます。"},
      {"a folder where the file should go", dir / "taken.pdf", "同じ名前のフォルダーがあります。"},
      {"a folder without write permission", dir / "locked" / "x.pdf", root ? "" : "書き込む権限がありません。"},
  };
  // Afterwards the directory must hold exactly its two prepared folders.
  for (const auto& c : cases) {
    EXPECT_EQ(WriteFailureReason(c.path.string()), c.reason) << c.name;
  }
  // The probe leaves nothing behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

// Text() puts a reason, when there is one, on a second line; without a reason it returns the
// message alone.
TEST(OutcomeTest, TheReasonGoesOnTheLineBelowTheMessage) {
  EXPECT_EQ(Outcome::Failed("保存できませんでした。", "ディスクの空き容量が足りません。").Text(),
            "保存できませんでした。\nディスクの空き容量が足りません。");
  EXPECT_EQ(Outcome::Failed("保存できませんでした。").Text(), "保存できませんでした。");
  EXPECT_TRUE(Outcome::Success().ok);
}

}  // namespace
}  // namespace tallimo
