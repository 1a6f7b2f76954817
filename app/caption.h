#pragma once
// The window title of a tick, as narrow code-page-932 bytes:
//   "[Vornet] ver 1.1     [スコア:" <live> "p]" "        プレイ時間：" <generation> ":"
//   <draw> "時間"
// where <draw> is a fresh RandomBelow(60), drawn after the two numbers are
// formatted.

#include <cstdint>
#include <string>
#include <string_view>

// The literal pieces, in code page 932. Hex escapes are split so that a
// following letter is not read as another hex digit.
inline constexpr std::string_view CaptionScorePrefix =
    "[Vornet] ver 1.1     ["
    "\x83" "X" "\x83" "R" "\x83" "A"  // スコア
    ":";
inline constexpr std::string_view CaptionScoreSuffix = "p]";
inline constexpr std::string_view CaptionTimePrefix =
    "        "
    "\x83" "v" "\x83" "\x8C" "\x83" "C" "\x8E" "\x9E" "\x8A" "\xD4"  // プレイ時間
    "\x81" "F";                                                      // full-width colon
inline constexpr std::string_view CaptionTimeSeparator = ":";
inline constexpr std::string_view CaptionTimeSuffix = "\x8E" "\x9E" "\x8A" "\xD4";  // 時間

std::string ComposeCaption(std::int32_t LiveCount, std::int32_t Generation);
