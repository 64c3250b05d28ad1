// LibreOffice's own error text reached the user raw: "…failed: 0x909(Error Area:Io Class:Space
// Code:9)…" for a full disk. Its error class now gives the reason the PDF path gives.
#include <gtest/gtest.h>

#include "excel/excel_messages.h"

namespace tallimo {
namespace {

TEST(OfficeErrorReason, TheErrorClassGivesThePdfPathsReason) {
  const struct {
    const char* detail;
    const char* reason;
  } cases[] = {
      {"SfxBaseModel::impl_store <file:///mnt/full/x.xls> failed: 0x909(Error Area:Io Class:Space Code:9)",
       "ディスクの空き容量が足りません"},
      {"SfxBaseModel::impl_store <file:///x.xls> failed: 0x507(Error Area:Io Class:Access Code:7)",
       "書き込む権限がありません"},
      {"failed: 0xc10(Error Area:Io Class:Write Code:16)", "ディスクの読み書きに失敗しました"},
      {"failed: 0x20d(Error Area:Io Class:NotExists Code:13)", "フォルダーがありません"},
      {"failed: 0x123(Error Area:Io Class:General Code:3)", ""},
      {"no workbook is open", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(msg::OfficeErrorReason(c.detail), c.reason) << c.detail;
}

}  // namespace
}  // namespace tallimo
