// What the spreadsheet output tells the user: the progress window's texts and the one message
// shown when an output fails. Defined here once; the window shows them as they are.
#pragma once
#include <cerrno>
#include <string>
#include <string_view>

#include "core/outcome.h"
#include "core/progress.h"

namespace tallimo::msg {

// Progress window.
inline constexpr const char* kReadingTemplate = "ひな形読み込み中";
inline constexpr const char* kStartingExcel = "Excel起動中";
inline constexpr const char* kWritingExcel = "Excelファイルに書き込み中";
inline constexpr const char* kRemovingTemplateSheet = "ひな型シートの削除中...";
inline constexpr const char* kMakingContents = "目次作成中...";
inline constexpr const char* kPrinting = "印刷中...";
inline constexpr const char* kFileSaved = "ファイルの保存完了しました。";
inline std::string MakingSheet(const std::string& accountName) {
  return kSheetDetailPrefix + accountName + kSheetDetailSuffix;
}

// Failures of a spreadsheet output.
inline std::string OfficeMissing(const std::string& program) {
  return "表計算ソフト（LibreOffice Calc）が見つかりません。LibreOffice をインストールしてください。\n(" + program +
         ")";
}
inline constexpr const char* kOfficeStartFailed = "表計算ソフト（LibreOffice Calc）を起動できませんでした。";
inline constexpr const char* kOfficeHung = "表計算ソフトが応答しなくなったため、出力を中止しました。";
inline std::string TemplateMissing(const std::string& path) { return "ひな形ファイルが見つかりません。\n" + path; }
inline std::string TemplateUnreadable(const std::string& path) { return "ひな形ファイルを開けませんでした。\n" + path; }
inline std::string TemplateLacksSheet(const std::string& path, int sheet) {
  return "ひな形ファイルにワークシート" + std::to_string(sheet) + "がありません。\n" + path;
}
inline constexpr const char* kWriteFailed = "表計算ソフトへの書き込みに失敗しました。";
inline std::string SheetNameRefused(const std::string& name) {
  return "シート名「" + name + "」は表計算ソフトで使えないため、出力を中止しました。";
}
inline std::string PrintFailed(const std::string& printer) {
  return printer.empty() ? std::string(kPrintFailed) : "プリンタ「" + printer + "」で印刷できませんでした。";
}
inline std::string SaveFailed(const std::string& path) { return "ファイルを保存できませんでした。\n" + path; }

// The reason a LibreOffice error gives, in the words the PDF path uses for the same failure:
// its message ends "(Error Area:Io Class:Space Code:9)", and the class says what went wrong.
// Empty for a class that names no reason the user can act on; the raw text stays a detail.
inline std::string OfficeErrorReason(std::string_view detail) {
  const std::size_t at = detail.find("Class:");
  if (at == std::string_view::npos) return {};
  std::string_view errorClass = detail.substr(at + 6);
  errorClass = errorClass.substr(0, errorClass.find_first_of(" )"));
  struct Known {
    std::string_view errorClass;
    int error;
  };
  static constexpr Known kKnown[] = {{"Space", ENOSPC},     {"Access", EACCES}, {"Write", EIO},
                                     {"NotExists", ENOENT}, {"Volume", EROFS},  {"Read", EIO}};
  for (const Known& known : kKnown)
    if (errorClass == known.errorClass) return ErrorText(known.error);
  return {};
}
inline std::string DateUnreadable(const std::string& text) {
  return "日付「" + text + "」を読み取れないため、出力を中止しました。";
}

}  // namespace tallimo::msg
