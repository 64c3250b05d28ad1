// What printing tells the user: a ledger with no account, and why a device refused a document.
// Each text is defined once here; the windows show them as they are.
#pragma once
#include <string>

#include "core/messages.h"

namespace tallimo::msg {

inline constexpr const char* kNoSuchAccount = "勘定科目がありませんでした。";

inline std::string PrinterNotFound(const std::string& name) {
  return "プリンタ「" + name + "」が見つからないため印刷できませんでした。印刷設定でプリンタを確かめてください。";
}
inline std::string PrinterFailed(const std::string& name) {
  return "プリンタ「" + name + "」に印刷データを送れませんでした。";
}
inline std::string PdfNotWritable(const std::string& path) {
  return "PDFファイル「" + path + "」に書き込めませんでした。保存先を確かめてください。";
}

}  // namespace tallimo::msg
