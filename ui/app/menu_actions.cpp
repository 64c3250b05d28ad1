/*
 * Declares the menu bar as data. kMenus gives each top menu an object name and a caption.
 * kMenuItems gives each item the name of its menu, its own object name, a caption, a key and the
 * command it runs on the MainWindow. Entries with a null caption and command are separators.
 * MenuAction looks items up by these object names, and ConnectEditMenu looks up "undo" and "redo",
 * so renaming one of them breaks that lookup.
 */
#include "ui/app/menu_actions.h"

#include "ui/app/main_window.h"
#include "ui/dialogs/history_window.h"
#include "ui/dialogs/voucher_window.h"
#include "ui/platform/ui_messages.h"

namespace tallimo {

namespace {

// These names are the keys that kMenuItems refers to. BuildDailyWork reads menus_.at("help"),
// which throws if that entry is removed or renamed.
const MenuSpec kMenus[] = {
    {"file", "ファイル(&F)"}, {"edit", "編集(&E)"},   {"insatsu", "表示・印刷・Excel保存(&P)"},
    {"option", "設定(&O)"},   {"help", "ヘルプ(&H)"},
};

// Marks an item that has no shortcut key.
constexpr Qt::Key kNoKey = Qt::Key_unknown;
// Takes a pointer to a DialogHooks member, so each table entry can name its hook. The hook is read
// from window.hooks only when the item is chosen, so hooks assigned after the menus are built
// still take effect.
void Hook(MainWindow& window, std::function<void(MainWindow&)> DialogHooks::*hook) {
  window.RunHook(window.hooks.*hook);
}

// Each kugiri entry is a separator. Most commands call MainWindow members. The tax settlement and
// history window items instead pass the window's state, history, prompter or print devices to free
// functions.
const MenuItemSpec kMenuItems[] = {
    {"file", "new", "新規作成", Qt::Key_N, [](MainWindow& w) { w.Files().New(); }},
    {"file", "open", "ファイルを開く", Qt::Key_O, [](MainWindow& w) { w.Files().Open(); }},
    {"file", "kugiri0", nullptr, kNoKey, nullptr},
    {"file", "uwagaki", "上書き保存", Qt::Key_S, [](MainWindow& w) { w.Files().Save(); }},
    {"file", "namehozon", "名前をつけて保存", Qt::Key_A, [](MainWindow& w) { w.Files().SaveAs(); }},
    {"file", "openBackups", msg::kOpenBackupsCaption, kNoKey, [](MainWindow& w) { w.Files().OpenBackupsFolder(); }},
    {"file", "kugiriCsv", nullptr, kNoKey, nullptr},
    {"file", "importCsv", msg::kImportCsvCaption, kNoKey, [](MainWindow& w) { Hook(w, &DialogHooks::importCsv); }},
    {"file", "exportCsv", msg::kExportCsvCaption, kNoKey, [](MainWindow& w) { Hook(w, &DialogHooks::exportCsv); }},
    {"file", "kugiri2", nullptr, kNoKey, nullptr},
    {"file", "menuPrintSet", "印刷設定", kNoKey, [](MainWindow& w) { Hook(w, &DialogHooks::printSettings); }},
    {"file", "kugiri1", nullptr, kNoKey, nullptr},
    {"file", "end", "終了", Qt::Key_X, [](MainWindow& w) { w.close(); }},
    {"edit", "undo", "元に戻す", Qt::Key_Z, [](MainWindow& w) { w.Undo(); }},
    {"edit", "redo", "やり直し", Qt::Key_Y, [](MainWindow& w) { w.Redo(); }},
    {"edit", "kugiriEdit", nullptr, kNoKey, nullptr},
    {"edit", "find", "検索", Qt::Key_F, [](MainWindow& w) { w.OpenSearch(); }},
    {"edit", "kugiriVoucher", nullptr, kNoKey, nullptr},
    {"edit", "voucherEntry", "振替伝票...", Qt::Key_T, [](MainWindow& w) { w.ShowVoucherWindow(std::nullopt); }},
    {"edit", "kugiriClose", nullptr, kNoKey, nullptr},
    {"edit", "closePeriod", "期間の締め...", kNoKey, [](MainWindow& w) { w.ClosePeriod(); }},
    {"edit", "reopenPeriod", "締めの解除...", kNoKey, [](MainWindow& w) { w.ReopenPeriod(); }},
    {"edit", "taxSettlement", msg::kSettlementCaption, kNoKey,
     [](MainWindow& w) { OfferTaxSettlement(w.State(), w.History(), w.Prompts(), &w); }},
    {"insatsu", "hyouji", "表示・印刷・Excel保存", Qt::Key_P, [](MainWindow& w) { Hook(w, &DialogHooks::reports); }},
    {"insatsu", "trendChartItem", "推移グラフ", kNoKey, [](MainWindow& w) { Hook(w, &DialogHooks::trendChart); }},
    {"insatsu", "historyWindowItem", kHistoryWindowTitle, kNoKey,
     [](MainWindow& w) { ShowHistoryWindow(w.State(), w.Prompts(), w.Devices(), &w); }},
    {"option", "kiso", "基礎情報設定", Qt::Key_B, [](MainWindow& w) { Hook(w, &DialogHooks::companyDetails); }},
    {"option", "kamoku", "勘定科目設定", Qt::Key_K, [](MainWindow& w) { Hook(w, &DialogHooks::chartOfAccounts); }},
    {"option", "counterparties", "取引先の設定...", kNoKey, [](MainWindow& w) { w.ShowCounterpartyEditor(); }},
    {"option", "kugiri3", nullptr, kNoKey, nullptr},
    {"option", "menuOption", "動作設定", kNoKey, [](MainWindow& w) { w.ShowOptions(); }},
    {"help", "varsion", "バージョン情報", kNoKey, [](MainWindow& w) { w.ShowAbout(); }},
};

}  // namespace

// Both spans view static arrays, so they stay valid for the whole run.
std::span<const MenuSpec> Menus() { return kMenus; }
std::span<const MenuItemSpec> MenuItems() { return kMenuItems; }

}  // namespace tallimo
