// What tallimo-cli says on its own account (arguments, writing its output), each defined once
// here for all its commands. The texts it shares with the windows are in core/messages.h.
#pragma once

namespace tallimo::msg {

inline constexpr const char* kCliOutputUnwritable = "出力を書き込めませんでした。";
inline constexpr const char* kCliUnknownArgument = "不明な引数です: ";
inline constexpr const char* kCliMissingValueSuffix = " の値がありません。";
inline constexpr const char* kCliBadPeriod = "期間の指定が正しくありません: ";
inline constexpr const char* kCliSoundBook = "問題は見つかりませんでした。";

}  // namespace tallimo::msg
