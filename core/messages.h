// The engine's texts: what core, book/ and reports/ tell the user, each defined once here, for
// the windows and the command line alike. Windows, printing and spreadsheets keep their own.
#pragma once
#include <cstddef>
#include <string>

namespace tallimo::msg {

// An amount beyond the range, typed where an amount belongs.
inline constexpr const char* kAmountTooLarge = "金額が大きすぎます。";

// The book in memory.
inline constexpr const char* kTooManyAccounts = "勘定科目数が多いので削除してから保存してください。";

// The chart of accounts editor's checks.
inline constexpr const char* kMissingInput = "未入力があります。すべて入力してください。";
inline constexpr const char* kAddNotNumeric = "コードと金額は半角数字のみを使って入力してください。";
inline constexpr const char* kAddDuplicate = "同じコードならびに勘定科目名は利用できません";
inline constexpr const char* kChangeNotNumeric = "コードは半角数字のみを使って入力してください。";
inline constexpr const char* kChangeDuplicate = "コードまたは勘定科目名がすでに使用されています。";
inline constexpr const char* kSelectToDelete = "リストから削除したいアイテムを選択してください。";
inline constexpr const char* kDeleteQuestionSuffix = "を削除してもよろしいでしょうか";
inline constexpr const char* kUsedInJournalSuffix = "は仕訳で使用されているので削除できません";
// When the opening balances do not agree: prefix, the difference, middle, note (after a space
// when the credit side is larger, as it has always been shown).
inline constexpr const char* kCreditsExceedPrefix = "貸方（負債・資本）が借方（資産）より";
inline constexpr const char* kDebitsExceedPrefix = "借方（資産）が貸方（負債・資本）より";
inline constexpr const char* kAgreementQuestionMiddle = "円多く貸借が一致していませんが、更新しますか？\r\n";
inline constexpr const char* kAgreementQuestionNote =
    "（新規作成時は前期利益が反映されていないので繰越利益等を確認してください。）";

// A journal entry's checks.
inline constexpr const char* kFillAll = "すべての項目を入力してください。";
inline constexpr const char* kBadDate = "正しい日付が入力されていません。";
inline constexpr const char* kNotInChartPrefix = "「";
inline constexpr const char* kNotInChartSuffix = "」は勘定科目のリストにありません。";
inline constexpr const char* kHalfWidthAmount = "金額は半角数字で入力してください。";
inline constexpr const char* kAmountsDiffer = "貸借の金額が異なります。";
// What the entry panel's boxes refuse while typing, since the book file could not hold it.
inline constexpr const char* kUnsupportedCharacter =
    "この文字は使用できません。絵文字など、Shift_JISで表せない文字は入力できません。";
inline constexpr const char* kDescriptionTooLong = "適用は全角15文字（半角30文字）までで入力してください。";

// A voucher's checks (振替伝票 and import).
inline constexpr const char* kVoucherNeedsBothSides = "借方と貸方にそれぞれ1行以上入力してください。";
inline constexpr const char* kVoucherLineIncomplete = "勘定科目と金額の両方を入力してください。";
inline constexpr const char* kVoucherUnbalancedPrefix = "貸借が一致しません（差額 ";
inline constexpr const char* kVoucherUnbalancedSuffix = " 円）。";
inline constexpr const char* kVoucherNotPositive = "借方・貸方とも複数行の伝票では、金額を正の数で入力してください。";
inline constexpr const char* kDescriptionOver64 = "摘要は64文字までで入力してください。";
inline constexpr const char* kUnknownCounterpartyPrefix = "取引先「";
inline constexpr const char* kUnknownCounterpartySuffix = "」は登録されていません。";
inline constexpr const char* kBadRegistrationNumber = "登録番号は「T」と13桁の数字で入力してください。";

// The progress window of long outputs.
inline constexpr const char* kProgressCaption = "処理中...";
inline constexpr const char* kProgressHeadline = "処理中につきしばらくお待ちください。";
inline constexpr const char* kProgressPercent = "0％進行";
inline constexpr const char* kProgressDetail = "処理詳細：";
inline constexpr const char* kProgressDone = "処理が完了しました。";
inline constexpr const char* kSheetDetailPrefix = "「";
inline constexpr const char* kSheetDetailSuffix = "」シート作成中...";
inline constexpr const char* kTallyDone = "集計処理が終了しました。";
inline constexpr const char* kSentToPrinter = "印刷データをプリンタに送信しました。";
// "50％進行(3/6)": step of steps done, for the progress window's percent line.
inline std::string ProgressPercent(std::size_t step, std::size_t steps) {
  return std::to_string(100 * step / steps) + "％進行(" + std::to_string(step) + "/" + std::to_string(steps) + ")";
}

// Opening and saving a book file.
inline constexpr const char* kFileMissing = "ファイルが存在しません。ファイル名を確認してください。";
inline constexpr const char* kCannotOpen = "ファイルを開けませんでした。";
inline constexpr const char* kSaveOutOfMemory = "ファイルを保存できませんでした（メモリが足りません）。";
// Why a book did not open, for the line below kCannotOpen; numbers stand between blanks.
inline std::string CannotReadBook(const std::string& path, const std::string& why) {
  return "「" + path + "」を読み込めませんでした（" + why + "）。";
}
inline std::string FolderIsNoBook(const std::string& path) {
  return "「" + path + "」はフォルダーのため帳簿として開けません。";
}
inline std::string NotARegularFile(const std::string& path) {
  return "「" + path + "」は通常のファイルではないため帳簿として開けません。";
}
// The file's content is wrong: what says where. An empty path (bytes in memory) names no file.
inline std::string NotABook(const std::string& path, const std::string& what) {
  return (path.empty() ? "" : "「" + path + "」は") + "Tallimoの帳簿ファイルではないか、壊れています（" + what + "）。";
}
inline constexpr const char* kShrankWhileReading = "読み込み中にファイルが短くなりました";
inline constexpr const char* kOutOfMemory = "メモリが足りません";
// What, for NotABook.
inline constexpr const char* kBookFileEmpty = "ファイルが空です";
inline constexpr const char* kHeaderPart = "見出し";
inline constexpr const char* kBeforeAccountsPart = "勘定科目のレコードまで";
inline constexpr const char* kHeaderAccountCount = "見出しの勘定科目数";
inline constexpr const char* kHeaderEntryCount = "見出しの仕訳数";
inline constexpr const char* kAccountsKind = "勘定科目";
inline constexpr const char* kEntriesKind = "仕訳";
inline constexpr const char* kAsCount = "件数";
inline constexpr const char* kAsAmount = "金額";
// "251 バイトしかなく、見出しの 252 バイトに足りません"
inline std::string BookFileTooShort(std::size_t size, const char* part, std::size_t needed) {
  return std::to_string(size) + " バイトしかなく、" + part + "の " + std::to_string(needed) + " バイトに足りません";
}
// "見出しの仕訳数「3x」が件数として読めません", or "…が空です"; as is kAsCount or kAsAmount.
inline std::string UnreadableField(const std::string& field, const std::string& text, const char* as) {
  return text.empty() ? field + "が空です" : field + "「" + text + "」が" + as + "として読めません";
}
inline std::string TooManyAccountsInHeader(std::size_t count, std::size_t limit) {
  return "見出しの勘定科目数 " + std::to_string(count) + " が上限の " + std::to_string(limit) + " を超えています";
}
// "見出しでは仕訳が 4 件ですが、ファイルには 3 件分しかありません"; kind is kAccountsKind or kEntriesKind.
inline std::string FewerRecordsThanCounted(const char* kind, std::size_t counted, std::size_t present, bool cutShort) {
  const std::string head =
      std::string("見出しでは") + kind + "が " + std::to_string(counted) + " 件ですが、ファイルには";
  if (present == 0) return head + kind + "のレコードがありません";
  return head + " " + std::to_string(present) + " 件分しか" +
         (cutShort ? "なく、最後のレコードは途中で切れています" : "ありません");
}
inline std::string AccountBalanceField(std::size_t row) {
  return "勘定科目 " + std::to_string(row) + " 行目の期首残高";
}

// Journal CSV files.
inline constexpr const char* kUnclosedQuote = "「\"」で始まる項目が閉じられていません。";
inline constexpr const char* kCsvLineSuffix = "行目: ";
inline constexpr const char* kCsvBadHeader =
    "1行目は見出し「日付,借方科目,借方金額,貸方科目,貸方金額,摘要」にしてください。";
inline constexpr const char* kCsvFieldCountPrefix = "項目は6つにしてください（この行は";
inline constexpr const char* kCsvFieldCountSuffix = "つ）。";
inline constexpr const char* kCsvUnknownEncoding = "文字コードを読み取れません。UTF-8かShift_JISで保存してください。";
inline constexpr const char* kCsvNameTooLongSuffix =
    "」は仕訳に保存できる長さ（全角15文字・半角30文字）を超えています。";
inline constexpr const char* kCsvAmountTooLong = "金額は半角20文字までで入力してください。";
inline constexpr const char* kCsvCannotWriteCp932Prefix = "仕訳 ";
inline constexpr const char* kCsvCannotWriteCp932Suffix =
    " 行目にShift_JISで表せない文字があります。UTF-8で書き出してください。";
inline constexpr const char* kCsvCannotWriteCp932 = "Shift_JISで表せない文字があります。UTF-8で書き出してください。";

// Reports.
inline constexpr const char* kProfitMismatch =
    "エラー：利益額がPLとBS異なりました。期首残高が間違っている可能性があります。";

// Printing, on the program's own pages or from a spreadsheet, when the device gives no reason.
inline constexpr const char* kPrintFailed = "印刷できませんでした。";

// The balance inquiry and the ledger's account, asked in a window or on the command line.
inline constexpr const char* kEnterValidDate = "正しい日付を入力してください。";
inline constexpr const char* kAccountNotFound = "指定勘定科目が見つかりませんでした。";
inline constexpr const char* kNotRegisteredPrefix = "「";
inline constexpr const char* kNotRegisteredSuffix = "」は登録勘定科目ではありません。";

}  // namespace tallimo::msg
