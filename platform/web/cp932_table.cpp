#include "platform/web/cp932_table.h"

#include <array>
#include <optional>

namespace platform {

namespace {

// The characters of the window titles: スコア, プレイ時間 and the full-width colon.
constexpr std::array<Cp932TableEntry, 9> Table{{
    {0x8146, U'\uFF1A'},  // full-width colon
    {0x8341, U'\u30A2'},  // ア
    {0x8343, U'\u30A4'},  // イ
    {0x8352, U'\u30B3'},  // コ
    {0x8358, U'\u30B9'},  // ス
    {0x8376, U'\u30D7'},  // プ
    {0x838C, U'\u30EC'},  // レ
    {0x8AD4, U'\u9593'},  // 間
    {0x8E9E, U'\u6642'},  // 時
}};

constexpr std::string_view Replacement = "\xEF\xBF\xBD";  // U+FFFD

bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool IsTrailByte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Every character of the table lies in the Basic Multilingual Plane.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::optional<char32_t> CharacterOf(std::uint16_t code) {
  for (const Cp932TableEntry& entry : Table) {
    if (entry.Code == code) return entry.Character;
  }
  return std::nullopt;
}

std::optional<std::uint16_t> CodeOf(char32_t character) {
  for (const Cp932TableEntry& entry : Table) {
    if (entry.Character == character) return entry.Code;
  }
  return std::nullopt;
}

// The next UTF-8 character of `text` from `at`, and how many bytes it takes;
// a malformed sequence is one byte that stands for no character.
std::pair<std::optional<char32_t>, std::size_t> NextUtf8(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || at + length > text.size()) return {std::nullopt, 1};
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return {std::nullopt, 1};
    c = (c << 6) | (next & 0x3F);
  }
  return {c, length};
}

}  // namespace

std::span<const Cp932TableEntry> Cp932TableEntries() { return Table; }

std::string Cp932TableToUtf8(std::string_view cp932) {
  std::string out;
  for (std::size_t at = 0; at < cp932.size();) {
    const auto byte = static_cast<unsigned char>(cp932[at]);
    if (byte < 0x80) {
      out += static_cast<char>(byte);
      ++at;
      continue;
    }
    if (IsLeadByte(byte) && at + 1 < cp932.size() &&
        IsTrailByte(static_cast<unsigned char>(cp932[at + 1]))) {
      const auto code =
          static_cast<std::uint16_t>(byte << 8 | static_cast<unsigned char>(cp932[at + 1]));
      const std::optional<char32_t> c = CharacterOf(code);
      if (c) {
        AppendUtf8(out, *c);
      } else {
        out += Replacement;
      }
      at += 2;
      continue;
    }
    out += Replacement;
    ++at;
  }
  return out;
}

std::string Utf8ToCp932Table(std::string_view utf8) {
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto [c, length] = NextUtf8(utf8, at);
    at += length;
    if (c && *c < 0x80) {
      out += static_cast<char>(*c);
    } else if (const std::optional<std::uint16_t> code = c ? CodeOf(*c) : std::nullopt) {
      out += static_cast<char>(*code >> 8);
      out += static_cast<char>(*code & 0xFF);
    } else {
      out += '?';
    }
  }
  return out;
}

}  // namespace platform
