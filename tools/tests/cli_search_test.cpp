// `tallimo-cli search` from outside: each query's whole output compared with a checked-in
// golden file, and the exit status and one-line message of each mistake.
// TALLIMO_REGENERATE_GOLDENS=1 rewrites the goldens; review the diff before keeping it.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/book_file.h"
#include "reports/tests/fixture_books.h"
#include "testsupport/process_files.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_dir.h"

#include <fstream>

namespace tallimo {
namespace {

// Descriptions in the forms a keyboard or an old file gives them: half-width katakana,
// full-width letters, mixed case; amounts typed with and without separators.
Book SearchBook() {
  return testing::MakeBook({{"現金", "資産", "流動資産", "現金・預金", "101"},
                            {"普通預金", "資産", "流動資産", "現金・預金", "102"},
                            {"買掛金", "負債", "流動負債", "", "301"},
                            {"売上高", "収益", "売上", "", "501"},
                            {"仕入高", "費用", "売上原価", "", "601"}},
                           {{"2004/04/01", "現金", "1,000", "売上高", "1,000", "ｻｸﾗ商店 売上"},
                            {"2004/05/12", "仕入高", "12,960", "買掛金", "12,960", "さくら食品 仕入"},
                            {"2004/05/31", "買掛金", "12960", "普通預金", "12960", "サクラ食品 支払"},
                            {"2004/06/30", "普通預金", "1000", "売上高", "1000", "ＡＢＣ商事"},
                            {"2004/07/01", "現金", "2,500", "売上高", "2,500", "Abc Store"}});
}

class CliSearch : public ::testing::Test {
 protected:
  // Writes the book once for the whole suite; dir_ is static and lives on the heap until
  // TearDownTestSuite deletes it, so every test reads the same file.
  static void SetUpTestSuite() {
    dir_ = new testing::ScratchDir;
    ASSERT_EQ(WriteBookFile(SearchBook(), dir_->File("search.tlmo")).result, SaveResult::Saved);
  }
  static void TearDownTestSuite() { delete dir_; }

  // Puts the tool, search and the suite's book in front of the given options.
  static testing::ProgramResult Search(const std::vector<std::string>& args) {
    std::vector<std::string> argv{TALLIMO_CLI_PATH, "search", dir_->File("search.tlmo")};
    argv.insert(argv.end(), args.begin(), args.end());
    return testing::RunProgram(argv);
  }

  static testing::ScratchDir* dir_;
};

testing::ScratchDir* CliSearch::dir_ = nullptr;

// Each case name is the file name of its golden, with .tsv added.
std::string GoldenPath(const std::string& name) { return std::string(TALLIMO_CLI_GOLDEN_DIR) + "/" + name + ".tsv"; }

TEST_F(CliSearch, EachQueryPrintsItsGolden) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  // --to= and --amount= cover the option=value form next to the separate-word form.
  const std::vector<Case> cases = {
      {"search_everything", {}},
      {"search_text_half_width_finds_full_width", {"--text", "ｻｸﾗ"}},
      {"search_text_full_width_letters_any_case", {"--text", "abc"}},
      {"search_account_either_side", {"--account", "買掛金"}},
      {"search_date_range_inclusive", {"--from", "2004/05/12", "--to=2004/05/31"}},
      {"search_amount_by_value", {"--amount", "1000"}},
      {"search_all_criteria", {"--text", "さくら", "--account", "仕入高", "--from", "2004/05/01", "--amount=12,960"}},
      {"search_nothing_matches", {"--text", "該当なし"}},
  };
  const char* regenerate = std::getenv("TALLIMO_REGENERATE_GOLDENS");
  // Only the exact value 1 rewrites; then each golden is written from the current output and the
  // comparison skipped, while status and err are still checked.
  const bool rewrite = regenerate != nullptr && std::string(regenerate) == "1";
  for (const Case& c : cases) {
    const testing::ProgramResult r = Search(c.args);
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    if (rewrite) {
      // Binary mode, so the golden holds the output bytes unchanged.
      std::ofstream(GoldenPath(c.name), std::ios::binary) << r.out;
      continue;
    }
    const std::string golden = testing::FileBytes(GoldenPath(c.name));
    // A missing or empty golden stops the test here instead of being compared as empty output.
    ASSERT_FALSE(golden.empty()) << "missing golden " << GoldenPath(c.name);
    EXPECT_EQ(r.out, golden) << c.name;
  }
}

TEST_F(CliSearch, RowsAreTheJournalReportsRows) {
  // Everything found by an empty query is the journal report, apart from the caption.
  const testing::ProgramResult search = Search({});
  const testing::ProgramResult report =
      testing::RunProgram({TALLIMO_CLI_PATH, "report", dir_->File("search.tlmo"), "journal"});
  ASSERT_EQ(report.status, 0);
  // Both outputs are compared from their first newline on, so only the first line, the caption,
  // may differ.
  EXPECT_EQ(search.out.substr(search.out.find('\n')), report.out.substr(report.out.find('\n')));
}

TEST_F(CliSearch, MistakesGiveOneLineAndTheirStatus) {
  struct Case {
    const char* name;
    std::vector<std::string> argv;
    int status;
  };
  const std::string book = dir_->File("search.tlmo");
  // Usage mistakes exit 2 and a book that can't be opened exits 1; full-width digits are not taken
  // as a number.
  const std::vector<Case> cases = {
      {"no book", {"search"}, 2},
      {"unknown option", {"search", book, "--verbose"}, 2},
      {"option without value", {"search", book, "--text"}, 2},
      {"date that is not a date", {"search", book, "--from", "2004/02/30"}, 2},
      {"amount that is not a number", {"search", book, "--amount", "１０００"}, 2},
      {"missing book", {"search", dir_->File("none.tlmo")}, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv{TALLIMO_CLI_PATH};
    argv.insert(argv.end(), c.argv.begin(), c.argv.end());
    const testing::ProgramResult r = testing::RunProgram(argv);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    ASSERT_FALSE(r.err.empty()) << c.name;
    // The only newline must be the last character, so each message is exactly one line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.name << ": " << r.err;
  }
}

}  // namespace
}  // namespace tallimo
