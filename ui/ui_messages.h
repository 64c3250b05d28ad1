// The texts the windows show in message boxes, each defined once here.
// The entry checks' and the book file's own texts live with the engine (core/, book/).
#pragma once

namespace tallimo::msg {

inline constexpr const char* kSelectItemToEdit = "リストから変更したいアイテムを選択してください。";
inline constexpr const char* kEnterValidDate = "正しい日付を入力してください。";
inline constexpr const char* kAccountNotFound = "指定勘定科目が見つかりませんでした。";
inline constexpr const char* kDiscardOpenBook = "編集中のファイルの内容が破棄されますがよろしいでしょうか？";
inline constexpr const char* kDiscardForNew = "編集中のデータが破棄されますが新規作成しますか？";
inline constexpr const char* kConfirmOverwrite = "上書き保存しますよろしいでしょうか？";
inline constexpr const char* kSaveSucceeded = "保存に成功しました。";
inline constexpr const char* kSaveFailed = "申し訳ありません。エラーが発生し、保存にできませんでした。";
inline constexpr const char* kSaveBeforeExit = "ファイルを上書き保存して終了しますか？";
inline constexpr const char* kExitSaveFailed = "申し訳ありません。ファイルが保存できませんでした。";
inline constexpr const char* kExitFailed = "申し訳ありません。エラーが発生しました。";
inline constexpr const char* kConfirmDelete = "選択項目を削除してもよろしいでしょうか";

// The report dialog.
inline constexpr const char* kEnterProperDate = "適切な日付を入力してください。";
inline constexpr const char* kSetPeriod = "期間を設定してください。";
inline constexpr const char* kNotRegisteredPrefix = "「";
inline constexpr const char* kNotRegisteredSuffix = "」は登録勘定科目ではありません。";
inline constexpr const char* kConfirmMassPrint = "大量に上を印刷しますが実行しますか？";

// The print settings dialog.
inline constexpr const char* kHalfWidthNumbers = "入力値は半角数字で入力してください。";

}  // namespace tallimo::msg
