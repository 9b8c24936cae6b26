/*
 * Converts text between the CP866 bytes of ShortString and UTF-8, one Unicode character at a time,
 * with the header's table and decoder.
 */
#include "platform/cp866.h"

namespace pc {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // U+0416 (Ж) gives D0 96: 416h >> 6 is 10h, and the low six bits are 16h.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string ShortString::ToUtf8() const {
  std::string out;
  for (std::uint8_t c : *this) AppendUtf8(out, kCp866ToUnicode[c]);
  return out;
}

ShortString ShortString::FromUtf8(std::string_view utf8) {
  ShortString s;
  std::size_t pos = 0;
  // Input beyond 255 characters is dropped. Each broken byte becomes a '?' of its own.
  while (pos < utf8.size() && s.size() < kMax) {
    char32_t c = DecodeUtf8(utf8, pos);
    auto b = UnicodeToCp866(c);
    s.Push(b && c != 0xFFFD ? *b : static_cast<std::uint8_t>('?'));
  }
  return s;
}

}  // namespace pc
