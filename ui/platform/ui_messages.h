// The texts the windows show in message boxes, each defined once here.
// The engine's own texts (entry checks, the book file, reports) are in core/messages.h.
#pragma once
#include <cstddef>
#include <string>

#include "core/messages.h"

namespace tallimo::msg {

inline constexpr const char* kSelectItemToEdit = "リストから変更したいアイテムを選択してください。";
inline constexpr const char* kDiscardOpenBook = "編集中のファイルの内容が破棄されますがよろしいでしょうか？";
inline constexpr const char* kDiscardForNew = "編集中のデータが破棄されますが新規作成しますか？";
inline constexpr const char* kConfirmOverwrite = "上書き保存しますよろしいでしょうか？";
inline constexpr const char* kSaveSucceeded = "保存に成功しました。";
inline constexpr const char* kSaveFailed = "申し訳ありません。エラーが発生し、保存にできませんでした。";
inline constexpr const char* kSaveBeforeExit = "ファイルを上書き保存して終了しますか？";
inline constexpr const char* kExitSaveFailed = "申し訳ありません。ファイルが保存できませんでした。";
inline constexpr const char* kExitFailed = "申し訳ありません。エラーが発生しました。";
inline constexpr const char* kConfirmDelete = "選択項目を削除してもよろしいでしょうか";
// Asked at 追加 below the fiscal-year note, with いいえ as the default.
inline constexpr const char* kAddOutsideFiscalYear = "この仕訳を追加しますか？";
inline constexpr const char* kAddedButFilteredOut = "追加しました（検索条件に合わないため表示されていません）";

// Keeping the book safe: a second copy, a file changed or read-only on disk, odd bytes, recovery.
inline constexpr const char* kBookOpenElsewhere =
    "このファイルはほかのTallimoで開かれています。両方で編集すると、どちらかの変更が失われます。\r\n"
    "それでも開きますか？";
inline constexpr const char* kChangedOnDiskQuestion =
    "このファイルは読み込んだ後にほかのプログラムで変更されています。上書きするとその変更が失われますが"
    "上書きしますか？\r\n（「いいえ」を選ぶと別の名前で保存できます。）";
inline constexpr const char* kOfferSaveAs = "名前をつけて保存しますか？";
inline constexpr const char* kOverwriteEntriesBeyondCount =
    "それでも上書きしますか？（「いいえ」を選ぶと別の名前で保存できます。）";
inline constexpr const char* kReadOnlyTitle = "（読み取り専用）";
inline constexpr const char* kSafetyCopyFailed = "バックアップを作成できませんでした";
inline constexpr const char* kBackupsFolderNotOpened = "バックアップフォルダを開けませんでした。フォルダの場所:\n";
inline constexpr const char* kLastBookMissingPrefix = "前回開いていた帳簿「";
inline constexpr const char* kLastBookMissingSuffix = "」が見つかりません。";
inline constexpr const char* kUnfaithfulFieldsPrefix = "このファイルには正しく表示できない文字を含む項目が";
inline constexpr const char* kUnfaithfulFieldsMiddle = "個あります（レコード番号：";
inline constexpr const char* kUnfaithfulFieldsSuffix = "）。\r\nこれらの項目は変更しなければ元のまま保存されます。";
inline constexpr const char* kRecoveryQuestionPrefix =
    "前回Tallimoが正しく終了しなかったため、保存されていない変更が残っています（";
inline constexpr const char* kRecoveryNewBook = "新しいファイル";
inline constexpr const char* kRecoveryQuestionSuffix =
    "）。\r\n復元しますか？\r\n（「いいえ」で破棄します。「キャンセル」で次回の起動時にもう一度確認します。）";
inline constexpr const char* kOpenBackupsCaption = "バックアップフォルダを開く";
inline constexpr const char* kImportCsvCaption = "仕訳のインポート(CSV)…";
inline constexpr const char* kExportCsvCaption = "仕訳のエクスポート(CSV)…";

// The report dialog.
inline constexpr const char* kEnterProperDate = "適切な日付を入力してください。";
inline constexpr const char* kSetPeriod = "期間を設定してください。";
inline constexpr const char* kRangeEndsBeforeStart = "終わりの日付が始まりの日付より前になっています。";
inline constexpr const char* kConfirmMassPrint = "大量に上を印刷しますが実行しますか？";

// The journal's CSV export and import.
inline constexpr const char* kCsvFileFilter = "CSVファイル(*.csv)|*.csv|すべてのファイル(*.*)|*.*";
inline constexpr const char* kImportRefused = "取り込めない行があるため、仕訳は1件も追加していません。";
inline constexpr const char* kCsvImportedSuffix = "件の仕訳を取り込みました。";
inline constexpr const char* kCsvExportedSuffix = "件の仕訳を書き出しました。";
inline constexpr const char* kCsvCannotRead = "ファイルを読めませんでした。";
inline constexpr const char* kCsvCannotWrite = "ファイルに書き出せませんでした。";

// The print preview and the trend chart.
inline constexpr const char* kPreviewFailed = "印刷プレビューを表示できませんでした。";
inline constexpr const char* kImageSaveFailed = "画像を保存できませんでした。";

// The 取引先 master window.
inline constexpr const char* kCounterpartyCodeAndName = "コードと取引先名を入力してください。";
inline constexpr const char* kCounterpartyCodeTaken = "同じコードの取引先がすでに登録されています。";
// "取引先「C001 山田商事」は伝票で使用されているので削除できません（伝票番号 3（2004/01/05）、…）。"
inline constexpr const char* kCounterpartyInUsePrefix = "取引先「";
inline constexpr const char* kCounterpartyInUseCannotDelete = "」は伝票で使用されているので削除できません";
inline constexpr const char* kCounterpartyInUseCannotRecode = "」は伝票で使用されているのでコードを変更できません";
inline constexpr const char* kCounterpartyUsedAtPrefix = "（伝票番号 ";
inline constexpr const char* kCounterpartyUsedAtMore = " ほか";
inline constexpr const char* kCounterpartyUsedAtSuffix = "）。";

// The 振替伝票 window and what opens it.
inline constexpr const char* kVoucherNumberCaption = "伝票番号 ";
// Asked when the 振替伝票 window is closed on lines typed but not yet added or corrected.
inline constexpr const char* kDiscardVoucherLines = "入力中の伝票は保存されていません。閉じてもよろしいでしょうか？";
// Asked before a row of a voucher of several rows is deleted: the whole voucher goes.
inline std::string ConfirmDeleteVoucher(unsigned long number, std::size_t rows) {
  return "伝票番号 " + std::to_string(number) + " の" + std::to_string(rows) + "行をすべて削除してもよろしいでしょうか";
}
inline constexpr const char* kUnreadableAmounts = "（読めない金額があります）";

// The consumption tax in the windows: the book's settings, the grid's 税区分, the settlement.
inline constexpr const char* kChooseBusinessCategory = "簡易課税の事業区分を選んでください。";
// Shown under the 振替伝票 grid when a purchase line's class was turned to its (経過) class.
inline std::string TransitionalNote(int line, const std::string& counterparty, const std::string& taxClass) {
  return std::to_string(line) + "行目：取引先「" + counterparty + "」に登録番号がないため、税区分を「" + taxClass +
         "」にしました。違う場合は税区分を選び直してください。";
}
inline constexpr const char* kTaxAccountsAdded = "勘定科目を追加しました：";
inline constexpr const char* kSettlementCaption = "消費税の精算仕訳...";
inline constexpr const char* kSettlementOnlyExcludingTax =
    "消費税の精算仕訳は税抜経理の帳簿で使います。基礎情報設定で経理方式を税抜経理にしてください。";
inline constexpr const char* kNothingToSettle = "仮受消費税と仮払消費税に残高がないため、精算する仕訳はありません。";
inline constexpr const char* kNoFiscalYearToSettle = "決算期と年度から会計期間が分からないため、精算仕訳を作れません。";
inline constexpr const char* kTaxSplitCannotPair =
    "税抜の仕訳に分けると借方と貸方の行を組にできません。金額が0以下の行を別の伝票にしてください。";

// The print settings dialog.
inline constexpr const char* kHalfWidthNumbers = "入力値は半角数字で入力してください。";

}  // namespace tallimo::msg
