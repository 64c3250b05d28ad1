#include "core/history.h"

#include <array>

namespace tallimo {
namespace {

struct KindNames {
  HistoryKind kind;
  const char* name;
  const char* code;
};
constexpr std::array<KindNames, 10> kKinds = {{
    {HistoryKind::Add, "追加", "add"},
    {HistoryKind::Correct, "訂正", "correct"},
    {HistoryKind::Delete, "削除", "delete"},
    {HistoryKind::Import, "取込", "import"},
    {HistoryKind::Chart, "勘定科目", "chart"},
    {HistoryKind::Counterparties, "取引先", "counterparty"},
    {HistoryKind::Company, "会社情報", "company"},
    {HistoryKind::Close, "締め", "close"},
    {HistoryKind::Reopen, "締め解除", "reopen"},
    {HistoryKind::Origin, "開始", "origin"},
}};

}  // namespace

const char* HistoryKindName(HistoryKind kind) { return kKinds[static_cast<std::size_t>(kind)].name; }
const char* HistoryKindCode(HistoryKind kind) { return kKinds[static_cast<std::size_t>(kind)].code; }

std::optional<HistoryKind> HistoryKindByCode(std::string_view code) {
  for (const KindNames& k : kKinds)
    if (code == k.code) return k.kind;
  return std::nullopt;
}

}  // namespace tallimo
