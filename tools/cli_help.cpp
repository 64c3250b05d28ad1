/*
 * Builds every piece of tallimo-cli's help from constant tables: one record per command (name,
 * synopsis, summary, long text, REPORT values, options), plus the common options and the exit
 * statuses. The usage lines, the general help, each command's help, the version line and the roff
 * manual page all read the same kCommands table, so a command added there shows up in every form
 * in the same order. AppendTable lays out aligned columns for the terminal, while Roff and
 * AppendRoffTable escape the same rows for man. RunHelpOption decides whether the arguments ask
 * for help or the version and writes the text to stdout.
 */
#include "tools/cli_help.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <string>

#include "core/version.h"
#include "tools/cli_exit.h"
#include "tools/cli_messages.h"
#include "tools/terminal_text.h"

namespace tallimo {
namespace {

// The program name that starts every usage line, the version line and the manual page's synopsis.
constexpr const char* kProgram = "tallimo-cli";
constexpr const char* kUsagePrefix = "使い方: ";
// Shared by the report and export option tables, so both show the same period syntax as the usage
// line.
constexpr const char* kPeriodOption = "--period all|to:YYYY/MM/DD|range:YYYY/MM/DD:YYYY/MM/DD";

// Values of the REPORT argument; report is the only command with a non-empty arguments list, so it
// alone gets a "REPORT:" section in its help and in the manual.
constexpr std::array kReportNames{
    CliOptionHelp{"journal", "仕訳帳"},
    CliOptionHelp{"ledger", "総勘定元帳（--account の勘定科目）"},
    CliOptionHelp{"income-statement", "損益計算書"},
    CliOptionHelp{"balance-sheet", "貸借対照表"},
    CliOptionHelp{"all-ledgers", "総勘定元帳（すべての勘定科目）"},
    CliOptionHelp{"trial-balance", "合計残高試算表"},
    CliOptionHelp{"monthly", "月次推移表（月ごとに1列）"},
    CliOptionHelp{"tax-summary", "消費税集計表（勘定科目と税区分ごとの税込金額・税抜金額・消費税額）"},
    CliOptionHelp{"consumption-tax", "消費税の計算（申告書の各欄の金額。--method の課税方式、既定は帳簿の課税方式）"},
};

// The options of report; the --period and --method names are longer than AppendTable's 32-byte
// limit and so each gets a line of its own.
constexpr std::array kReportOptions{
    CliOptionHelp{"--account NAME", "勘定科目（ledger では必ず指定します）"},
    CliOptionHelp{kPeriodOption,
                  "期間: すべて（all、既定）、指定日まで（to:）、指定した期間（range:）。"
                  "balance-sheet は日付時点の帳票なので all か to: だけです"},
    CliOptionHelp{"--carry-forward", "次期繰越処理を行う（勘定科目・総勘定元帳）"},
    CliOptionHelp{"--print-empty", "期間中に繰越と仕訳がない科目も出力する（総勘定元帳）"},
    CliOptionHelp{"--method general|simplified|twenty|thirty",
                  "消費税の計算の課税方式: 本則、簡易、2割特例、3割特例（既定は帳簿の課税方式。"
                  "帳簿が免税のときは本則で計算し、その旨を注記します）"},
    CliOptionHelp{"--format tsv|pdf|xls|xlsx|ods", "出力形式（既定は tsv）"},
    CliOptionHelp{"-o FILE, --output FILE", "書き出すファイル（tsv 以外では必ず指定します）"},
};

constexpr std::array kBalanceOptions{
    CliOptionHelp{"--account NAME", "勘定科目"},
    CliOptionHelp{"--date DATE", "残高を求める日（YYYY/MM/DD）"},
};

constexpr std::array kSearchOptions{
    CliOptionHelp{
        "--text TEXT",
        "摘要に含まれる文字列（NFKC で正規化し、英字の大文字と小文字を区別しません。ｻｸﾗ で サクラ も見つかります）"},
    CliOptionHelp{"--account NAME", "借方か貸方の勘定科目"},
    CliOptionHelp{"--from YYYY/MM/DD", "この日から（この日を含む）"},
    CliOptionHelp{"--to YYYY/MM/DD", "この日まで（この日を含む）"},
    CliOptionHelp{"--amount NUMBER", "借方か貸方の金額（1000 は 1,000 にも一致します）"},
    CliOptionHelp{"--counterparty NAME", "取引先（コードが一致するか、名前かカナに含まれる文字列）"},
    CliOptionHelp{"--amount-min NUMBER", "借方か貸方の金額がこの金額以上（複数行の伝票はどれかの行）"},
    CliOptionHelp{"--amount-max NUMBER", "借方か貸方の金額がこの金額以下（--amount-min と合わせて範囲）"},
    CliOptionHelp{"--tax-class NAME", "税区分（課税売上10% など。行の税区分、なければ勘定科目の税区分）"},
    CliOptionHelp{"--format tsv|csv", "出力形式: journal の帳票と同じ形（tsv、既定）か、export と同じCSV（csv）"},
    CliOptionHelp{"-o FILE, --output FILE", "CSVを書き出すファイル（csv のとき。なければ標準出力）"},
};

constexpr std::array kHistoryOptions{
    CliOptionHelp{"--voucher N", "伝票番号（削除した伝票も、その番号で内容とともに見つかります）"},
    CliOptionHelp{"--from YYYY/MM/DD", "この日に行った変更から（この日を含む）"},
    CliOptionHelp{"--to YYYY/MM/DD", "この日に行った変更まで（この日を含む）"},
    CliOptionHelp{"--kind KIND",
                  "種別: add（追加）, correct（訂正）, delete（削除）, import（取込）, chart（勘定科目）, "
                  "counterparty（取引先）, company（会社情報）, close（締め）, reopen（締め解除）, origin（開始）"},
    CliOptionHelp{"--counterparty NAME", "変更の前か後の内容に含まれる取引先（コード、名前かカナの一部）"},
    CliOptionHelp{"--late DAYS", "取引の日付から DAYS 日より後に入力された伝票の追加と取込"},
};

constexpr std::array kExportOptions{
    CliOptionHelp{"-o FILE.csv, --output FILE.csv", "書き出すCSVファイル（必ず指定します）"},
    CliOptionHelp{"--encoding utf-8|cp932", "文字コード: BOM付きのUTF-8（既定）か、コードページ932"},
    CliOptionHelp{kPeriodOption, "書き出す仕訳の期間（report と同じ。既定は all）"},
};

constexpr std::array kCloseOptions{
    CliOptionHelp{"--through YYYY/MM/DD", "この日まで締めます（締め日より後の日付）"},
    CliOptionHelp{"--reopen", "締めを解除します。--through があればその日まで締め日を戻し、なければ締めをなくします"},
};

constexpr std::array kImportOptions{
    CliOptionHelp{"--allow-duplicates", "帳簿にすでにある仕訳と同じ行も追加します"},
    CliOptionHelp{"--skip-duplicates", "帳簿にすでにある仕訳と同じ行は追加しません"},
};

// The order here is the order of the combined usage line, the general help's command list and the
// manual's SYNOPSIS and COMMANDS; entries given {} for arguments or options get no section heading
// for them.
constexpr std::array kCommands{
    CliCommandHelp{
        "report",
        "report BOOK REPORT [--account NAME] [--period all|to:YYYY/MM/DD|range:YYYY/MM/DD:YYYY/MM/DD] "
        "[--carry-forward] [--print-empty] [--method general|simplified|twenty|thirty] "
        "[--format tsv|pdf|xls|xlsx|ods -o FILE]",
        "帳票を出力します",
        "帳票をUTF-8のタブ区切りテキストで標準出力に出力します（表題の行、列見出しの行、各行）。"
        "--format pdf はプログラムと同じ割り付けでA4のPDFに、xls は帳票のテンプレートに書き込んだ"
        "Excel 97のブックに、xlsx と ods は同じブックを Office Open XML か OpenDocument で -o のファイルに書き出します。",
        kReportNames,
        kReportOptions,
    },
    CliCommandHelp{
        "balance",
        "balance BOOK --account NAME --date DATE",
        "勘定科目の残高を照会します",
        "指定した日の時点の勘定科目の残高を1行で出力します。",
        {},
        kBalanceOptions,
    },
    CliCommandHelp{
        "check",
        "check BOOK",
        "帳簿を検査します",
        "帳票が黙って読み飛ばすものを1件1行（レコード番号、種類、内容）で出力します: 読めない日付や"
        "1900〜9999年の外の日付、数字でない金額や大きすぎる金額、貸借の金額の違い、勘定科目表にない科目名、"
        "重複した科目名やコード、不明な区分、コードページ932でないバイト、ファイルの大きさと合わない件数、"
        "扱える範囲を超える合計。問題がなければ「問題は見つかりませんでした。」と出力します。",
        {},
        {},
    },
    CliCommandHelp{
        "search",
        "search BOOK [--text TEXT] [--account NAME] [--from YYYY/MM/DD] [--to YYYY/MM/DD] [--amount NUMBER] "
        "[--amount-min NUMBER] [--amount-max NUMBER] [--counterparty NAME] [--tax-class NAME] "
        "[--format tsv|csv [-o FILE]]",
        "仕訳を検索します",
        "指定したすべての条件に合う仕訳を、journal の帳票と同じ形で出力します。複数行の伝票は、"
        "どれかの行が条件に合えば伝票全体を出力します。--format csv は見つかった伝票を export と同じ"
        "CSV（同じ見出しと列）で書き出します。",
        {},
        kSearchOptions,
    },
    CliCommandHelp{
        "history",
        "history BOOK [--voucher N] [--from YYYY/MM/DD] [--to YYYY/MM/DD] [--kind KIND] [--counterparty NAME] "
        "[--late DAYS]",
        "操作履歴を出力します",
        "帳簿に保存された変更（伝票の追加・訂正・削除、取込、勘定科目・取引先・会社情報の変更、締め）を、"
        "行った順にタブ区切りで出力します。見出しの行は「連番\t日時\t種別\t伝票番号\t日付\t内容」です。"
        "指定した条件はすべて満たすものを出力します。履歴の連鎖（SHA-256）が壊れているときは、"
        "その連番を標準エラー出力に示し、記録はそのまま出力します。",
        {},
        kHistoryOptions,
    },
    CliCommandHelp{
        "export",
        "export BOOK -o FILE.csv [--encoding utf-8|cp932] [--period all|to:YYYY/MM/DD|range:YYYY/MM/DD:YYYY/MM/DD]",
        "仕訳をCSVファイルに書き出します",
        "仕訳帳をRFC 4180のCSVに書き出します。見出しの行は「日付,借方科目,借方金額,貸方科目,貸方金額,摘要,"
        "伝票番号,取引先,借方税区分,貸方税区分,事業区分」で、金額は桁区切りなしです。複数行の伝票は行ごとに書き、"
        "同じ伝票番号の行が1つの伝票です。取引先は名前で、税区分は行の税区分（なければ勘定科目の税区分）を"
        "名前で、事業区分は第1種〜第6種で書きます。",
        {},
        kExportOptions,
    },
    CliCommandHelp{
        "import",
        "import BOOK FILE.csv [--allow-duplicates|--skip-duplicates]",
        "CSVファイルの仕訳を帳簿に取り込みます",
        "export と同じ形のCSV（UTF-8かコードページ932、自動で判別します。伝票番号と取引先の列のない"
        "6列の形も読みます）の各行を仕訳の入力と同じく検査し、"
        "すべての行を追加するか、1行も追加しません。伝票番号と日付が同じ行は1つの伝票になり、"
        "貸借が一致しなければなりません。伝票番号は帳簿が付け直し、帳簿にない取引先はマスタに追加します。誤りのある行があれば帳簿はそのままで、"
        "その行をすべて標準エラー出力に示します。Tallimoで開いている帳簿には取り込みません。"
        "帳簿にすでにある仕訳と同じ行があるときは、オプションがなければ取り込みません。"
        "締め日以前の日付の伝票があるときは、その最初の行を示して取り込みません。",
        {},
        kImportOptions,
    },
    CliCommandHelp{
        "close",
        "close BOOK --through YYYY/MM/DD | close BOOK --reopen [--through YYYY/MM/DD]",
        "期間を締めます（締めの解除）",
        "帳簿の締め日を設定します。締め日以前の日付の伝票は、追加・訂正・削除も取り込みもできません。"
        "締め日より前の誤りは、開いている期間に反対仕訳を入れて訂正します。--reopen は締め日を --through の日まで"
        "戻すか、--through がなければ締めを解除します。Tallimoで開いている帳簿は締めません。",
        {},
        kCloseOptions,
    },
};

// Listed in the general help and the manual's OPTIONS; RunHelpOption also accepts -h, which this
// table does not show.
constexpr std::array kCommonOptions{
    CliOptionHelp{"--help", "この説明を表示します（COMMAND --help でコマンドごとの説明）"},
    CliOptionHelp{"--version", "バージョンを表示します"},
};

// Built from the cli_exit.h constants, so the printed numbers follow any change there.
struct ExitStatusHelp {
  int status;
  const char* text;
};
// Printed in this order both in the general help and under the manual's EXIT STATUS.
constexpr std::array kExitStatuses{
    ExitStatusHelp{kExitSuccess, "成功（check では問題が見つからなかったとき）"},
    ExitStatusHelp{kExitDataError, "帳簿やデータの問題、書き出しの失敗（check では問題が見つかったとき）"},
    ExitStatusHelp{kExitUsageError, "コマンドラインの誤り（check では帳簿を読めなかったときも）"},
};

constexpr const char* kDescription =
    "Tallimoの帳簿ファイル（.tlmo）の帳票、残高照会、検査、仕訳の検索と、仕訳のCSVへの書き出しと取り込み。";
constexpr const char* kMessagesNote =
    "警告は標準エラー出力に出し、帳票はそのまま出力します。誤りは標準エラー出力の1行（帳簿を開けないときは"
    "次の行にその理由）と0以外の終了ステータスです。帳簿の中の制御文字は U+FFFD で表示します。";

// Option names in the left column, padded to the longest that fits; a longer one gets a line of
// its own. The names are ASCII, so their bytes are their columns.
void AppendTable(std::string& out, std::span<const CliOptionHelp> rows) {
  // A name longer than this does not widen the column. In kReportOptions the widest name within
  // the limit is "--format tsv|pdf|xls|xlsx|ods" (29 bytes), so the column is 29, and the 54-byte
  // period option goes on a line of its own.
  constexpr std::size_t kMaxColumn = 32;
  std::size_t column = 0;
  for (const CliOptionHelp& row : rows) {
    // If every name is over the limit, column stays 0 and each row puts its name on its own line
    // with the text indented by four spaces.
    const std::size_t width = std::char_traits<char>::length(row.name);
    if (width <= kMaxColumn) column = std::max(column, width);
  }
  for (const CliOptionHelp& row : rows) {
    const std::string name = row.name;
    out.append("  ").append(name);
    // The newline and the column+2 spaces, together with the "  " appended below, put the text
    // where the padded rows start theirs: 2 + column + 2 bytes in.
    if (name.size() > column) {
      out.append("\n").append(column + 2, ' ');
    } else {
      // Pads the name to the column, so every text starts at the same byte offset.
      out.append(column - name.size(), ' ');
    }
    out.append("  ").append(row.text).append("\n");
  }
}

// Text for roff: a backslash is written \e, a hyphen-minus \- (so that it stays one when copied),
// and a line must not start with a control character.
std::string Roff(std::string_view text) {
  // The escapes are applied one character at a time; every other byte, including UTF-8 Japanese
  // text, is copied unchanged.
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  // The zero-width \& in front keeps a leading '.' or '\'' from being read as a request. Only the
  // first character of the whole text is checked.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// Each row becomes a .TP tagged paragraph, with the bold name as the tag and the text indented
// below it.
void AppendRoffTable(std::string& out, std::span<const CliOptionHelp> rows) {
  for (const CliOptionHelp& row : rows) {
    out.append(".TP\n.B ").append(Roff(row.name)).append("\n").append(Roff(row.text)).append("\n");
  }
}

}  // namespace

// kCommands is a namespace-scope constant, so the span stays valid for the life of the program.
std::span<const CliCommandHelp> CliCommands() { return kCommands; }

// An exact, case-sensitive match by linear search; any other name, the empty one included, gives
// nullptr.
const CliCommandHelp* FindCliCommand(std::string_view name) {
  for (const CliCommandHelp& command : kCommands) {
    if (name == command.name) return &command;
  }
  return nullptr;
}

std::string CliUsageLine(std::string_view command) {
  const CliCommandHelp* found = FindCliCommand(command);
  // An unknown command name falls back to the usage of every command, joined on one line.
  if (found == nullptr) return CliUsageLine();
  return std::string(kUsagePrefix) + kProgram + " " + found->synopsis;
}

std::string CliUsageLine() {
  std::string line = kUsagePrefix;
  for (const CliCommandHelp& command : kCommands) {
    // Compares addresses, so the separator comes between commands and never before the first.
    if (&command != &kCommands.front()) line += " | ";
    line.append(kProgram).append(" ").append(command.synopsis);
  }
  return line;
}

std::string CliHelpText() {
  std::string out = std::string(kUsagePrefix) + kProgram + " COMMAND BOOK [OPTION…]\n";
  out.append("       ").append(kProgram).append(" COMMAND --help\n\n");
  out.append(kDescription).append("\n\nコマンド:\n");
  // The command names and summaries are copied into option rows so the command list gets the same
  // column alignment as the option tables.
  std::array<CliOptionHelp, kCommands.size()> list{};
  for (std::size_t i = 0; i < kCommands.size(); ++i) list[i] = {kCommands[i].name, kCommands[i].summary};
  AppendTable(out, list);
  out.append("\n共通のオプション:\n");
  AppendTable(out, kCommonOptions);
  out.append("\n").append(kMessagesNote).append("\n\n終了ステータス:\n");
  for (const ExitStatusHelp& exit : kExitStatuses) {
    out.append("  ").append(std::to_string(exit.status)).append("  ").append(exit.text).append("\n");
  }
  return out;
}

std::string CliCommandHelpText(const CliCommandHelp& command) {
  // The command's usage line heads its own help, followed by its long text and then its REPORT and
  // option tables, each only when non-empty.
  std::string out = CliUsageLine(command.name) + "\n\n" + command.text + "\n";
  if (!command.arguments.empty()) {
    out.append("\nREPORT:\n");
    AppendTable(out, command.arguments);
  }
  if (!command.options.empty()) {
    out.append("\nオプション:\n");
    AppendTable(out, command.options);
  }
  return out;
}

std::string CliVersionText() { return std::string(kProgram) + " (Tallimo) " + kVersionText + "\n"; }

std::string CliManualPage() {
  std::string out;
  // A roff comment line (.\"), which man does not display.
  out.append(".\\\" Made by make-cli-manual from tools/cli_help.cpp; edit that file, not this one.\n");
  // Japanese text has no blanks to break at: ja.tmac (in groff-base, which man needs) lets a line
  // break between any two characters; ragged right and no hyphens keep option names whole.
  out.append(".mso ja.tmac\n.ad l\n.nh\n");
  // The date field of .TH is left empty; the version goes where man shows the source of the page.
  out.append(".TH TALLIMO\\-CLI 1 \"\" \"Tallimo ").append(kVersionText).append("\" \"User Commands\"\n");
  out.append(".SH NAME\n").append(Roff(kProgram)).append(" \\- ").append(Roff(kDescription)).append("\n");
  out.append(".SH SYNOPSIS\n");
  for (const CliCommandHelp& command : kCommands) {
    // Each synopsis is its own line, with .br so man does not run the commands together.
    out.append(".B ").append(Roff(kProgram)).append("\n").append(Roff(command.synopsis)).append("\n.br\n");
  }
  // Written with the hyphens already escaped, because this line is not passed through Roff.
  out.append(".B ").append(Roff(kProgram)).append("\n\\-\\-help | \\-\\-version | COMMAND \\-\\-help\n");
  out.append(".SH DESCRIPTION\n").append(Roff(kDescription)).append("\n.PP\n").append(Roff(kMessagesNote)).append("\n");
  out.append(".SH COMMANDS\n");
  for (const CliCommandHelp& command : kCommands) {
    // Command names are written without Roff; the names in kCommands contain no hyphen or
    // backslash.
    out.append(".SS ").append(command.name).append("\n");
    out.append(".B ").append(Roff(kProgram)).append("\n").append(Roff(command.synopsis)).append("\n.PP\n");
    out.append(Roff(command.text)).append("\n");
    if (!command.arguments.empty()) {
      out.append(".PP\nREPORT:\n");
      AppendRoffTable(out, command.arguments);
    }
    if (!command.options.empty()) {
      out.append(".PP\n");
      AppendRoffTable(out, command.options);
    }
  }
  out.append(".SH OPTIONS\n");
  AppendRoffTable(out, kCommonOptions);
  out.append(".SH \"EXIT STATUS\"\n");
  for (const ExitStatusHelp& exit : kExitStatuses) {
    // The status number is the bold tag and its text the indented body, as in AppendRoffTable.
    out.append(".TP\n.B ").append(std::to_string(exit.status)).append("\n").append(Roff(exit.text)).append("\n");
  }
  return out;
}

// Handles only three forms: "--help" or "-h" alone, "--version" alone, and "COMMAND --help" or
// "COMMAND -h" for a known command. Anything else, such as "report BOOK --help" or an unknown
// command, returns nullopt so the caller goes on to run the command.
std::optional<int> RunHelpOption(const std::vector<std::string>& args) {
  const auto isHelp = [](const std::string& arg) { return arg == "--help" || arg == "-h"; };
  std::string text;
  if (args.size() == 2 && isHelp(args[1])) {
    text = CliHelpText();
  } else if (args.size() == 2 && args[1] == "--version") {
    text = CliVersionText();
  } else if (const CliCommandHelp* command = args.size() == 3 && isHelp(args[2]) ? FindCliCommand(args[1]) : nullptr) {
    text = CliCommandHelpText(*command);
  } else {
    return std::nullopt;
  }
  // A short write or a failed flush, such as a closed pipe, ends with a message on stderr and
  // status 1, so a script never sees 0 for help that was not delivered.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    PrintMessageLine(stderr, msg::kCliOutputUnwritable);
    return kExitDataError;
  }
  return kExitSuccess;
}

}  // namespace tallimo
