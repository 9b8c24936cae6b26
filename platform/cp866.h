// Code page 866: the PC's Cyrillic character set, and the counted strings of
// at most 255 characters in which every text of the programs is kept.
//
// - kCp866ToUnicode: what each byte looks like on the PC's screen, including
//   the PC glyphs at 00h-1Fh and 7Fh (10h is U+25BA, 11h is U+25C4, ...).
// - UnicodeToCp866: the reverse; std::nullopt for characters CP866 lacks.
// - ShortString: a counted string; every operation cuts at 255 characters.
// - "..."_cp: a UTF-8 literal converted at compile time. A character that
//   CP866 cannot hold, or broken UTF-8, fails the build.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// Sixteen characters a row, as the code page is printed.
// clang-format off
inline constexpr std::array<char32_t, 256> kCp866ToUnicode = {
    // 00h-1Fh: the PC glyphs of the control codes.
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    // 20h-7Fh: ASCII, with the house glyph at 7Fh.
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    // 80h-AFh: А..Я, а..п.
    U'А', U'Б', U'В', U'Г', U'Д', U'Е', U'Ж', U'З', U'И', U'Й', U'К', U'Л', U'М', U'Н', U'О', U'П',
    U'Р', U'С', U'Т', U'У', U'Ф', U'Х', U'Ц', U'Ч', U'Ш', U'Щ', U'Ъ', U'Ы', U'Ь', U'Э', U'Ю', U'Я',
    U'а', U'б', U'в', U'г', U'д', U'е', U'ж', U'з', U'и', U'й', U'к', U'л', U'м', U'н', U'о', U'п',
    // B0h-DFh: shades, box drawing and blocks.
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    // E0h-FFh: р..я, then Ё ё Є є Ї ї Ў ў and signs.
    U'р', U'с', U'т', U'у', U'ф', U'х', U'ц', U'ч', U'ш', U'щ', U'ъ', U'ы', U'ь', U'э', U'ю', U'я',
    U'Ё', U'ё', U'Є', U'є', U'Ї', U'ї', U'Ў', U'ў', U'°', U'∙', U'·', U'√', U'№', U'¤', U'■', U'\u00A0',
};
// clang-format on

// The CP866 byte for a Unicode character. Control characters below 20h map to
// themselves (a typed Enter or Tab is the control code, not the glyph); the
// PC glyphs of 01h-1Fh and 7Fh map back to their bytes too.
constexpr std::optional<std::uint8_t> UnicodeToCp866(char32_t c) {
  if (c < 0x80) return static_cast<std::uint8_t>(c);
  for (std::size_t i = 1; i < 256; ++i) {
    if (i >= 0x20 && i < 0x7F) continue;
    if (kCp866ToUnicode[i] == c) return static_cast<std::uint8_t>(i);
  }
  return std::nullopt;
}

// Decodes one UTF-8 sequence at text[pos]; advances pos. Returns U+FFFD and
// advances one byte for broken input: a cut or malformed sequence, and one
// that is not the shortest form of its character (an overlong "/" or CR),
// a surrogate or past U+10FFFF.
constexpr char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int extra = (b0 >> 5) == 6 ? 1 : (b0 >> 4) == 14 ? 2 : (b0 >> 3) == 30 ? 3 : -1;
  if (extra < 0 || pos + static_cast<std::size_t>(extra) >= text.size()) {
    ++pos;
    return 0xFFFD;
  }
  char32_t c = b0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    auto b = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    c = (c << 6) | (b & 0x3F);
  }
  constexpr char32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
  if (c < kShortest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += static_cast<std::size_t>(extra) + 1;
  return c;
}

void AppendUtf8(std::string& out, char32_t c);

class ShortString {
 public:
  static constexpr std::size_t kMax = 255;

  constexpr ShortString() = default;
  // Takes CP866 bytes; more than 255 are cut.
  constexpr explicit ShortString(std::string_view cp866_bytes) { Append(cp866_bytes); }
  static constexpr ShortString Char(std::uint8_t c) {
    ShortString s;
    s.Push(c);
    return s;
  }

  constexpr std::size_t size() const { return len_; }
  constexpr bool empty() const { return len_ == 0; }
  // 0-based byte access; out-of-range reads give 0.
  constexpr std::uint8_t operator[](std::size_t i) const { return i < len_ ? data_[i] : 0; }
  constexpr std::uint8_t back() const { return len_ ? data_[len_ - 1] : 0; }
  constexpr const std::uint8_t* begin() const { return data_.data(); }
  constexpr const std::uint8_t* end() const { return data_.data() + len_; }
  std::string_view bytes() const { return {reinterpret_cast<const char*>(data_.data()), len_}; }

  constexpr void Push(std::uint8_t c) {
    if (len_ < kMax) data_[len_++] = c;
  }
  constexpr ShortString& Append(std::string_view cp866_bytes) {
    for (char c : cp866_bytes) Push(static_cast<std::uint8_t>(c));
    return *this;
  }
  constexpr ShortString& Append(const ShortString& other) {
    for (std::uint8_t c : other) Push(c);
    return *this;
  }
  // Deletes count characters from 0-based position pos (clipped).
  constexpr void Erase(std::size_t pos, std::size_t count = 1) {
    if (pos >= len_) return;
    if (count > len_ - pos) count = len_ - pos;
    for (std::size_t i = pos; i + count < len_; ++i) data_[i] = data_[i + count];
    len_ = static_cast<std::uint8_t>(len_ - count);
  }
  // Inserts c before 0-based position pos; the last character drops off when full.
  constexpr void Insert(std::size_t pos, std::uint8_t c) {
    if (pos > len_) pos = len_;
    if (pos >= kMax) return;
    std::size_t n = len_ < kMax ? len_ + 1 : kMax;
    for (std::size_t i = n - 1; i > pos; --i) data_[i] = data_[i - 1];
    data_[pos] = c;
    len_ = static_cast<std::uint8_t>(n);
  }
  constexpr void Truncate(std::size_t n) {
    if (n < len_) len_ = static_cast<std::uint8_t>(n);
  }
  constexpr void Set(std::size_t i, std::uint8_t c) {
    if (i < len_) data_[i] = c;
  }
  // Characters [pos, pos + count), clipped.
  constexpr ShortString Substr(std::size_t pos, std::size_t count = kMax) const {
    ShortString s;
    for (std::size_t i = pos; i < len_ && i - pos < count; ++i) s.Push(data_[i]);
    return s;
  }

  constexpr bool operator==(const ShortString& o) const {
    if (len_ != o.len_) return false;
    for (std::size_t i = 0; i < len_; ++i)
      if (data_[i] != o.data_[i]) return false;
    return true;
  }

  // UTF-8 of the PC glyphs (control bytes shown as their glyphs).
  std::string ToUtf8() const;
  // CP866 from UTF-8; characters CP866 lacks become '?'.
  static ShortString FromUtf8(std::string_view utf8);

 private:
  std::uint8_t len_ = 0;
  std::array<std::uint8_t, kMax> data_{};
};

constexpr ShortString operator+(ShortString a, const ShortString& b) {
  a.Append(b);
  return a;
}

// a followed by b, or nullopt when together they are longer than a string
// holds: for names and paths, which must never be used cut.
constexpr std::optional<ShortString> Joined(const ShortString& a, const ShortString& b) {
  if (a.size() + b.size() > ShortString::kMax) return std::nullopt;
  return a + b;
}

namespace detail {
template <std::size_t N>
struct Utf8Literal {
  char text[N]{};
  consteval Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};
void NotInCp866();  // not constexpr: calling it in a consteval context fails the build
}  // namespace detail

template <detail::Utf8Literal L>
consteval ShortString operator""_cp() {
  std::string_view text(L.text, sizeof(L.text) - 1);
  ShortString s;
  std::size_t pos = 0;
  std::size_t count = 0;
  while (pos < text.size()) {
    char32_t c = DecodeUtf8(text, pos);
    auto b = UnicodeToCp866(c);
    if (!b || c == 0xFFFD) detail::NotInCp866();
    if (++count > ShortString::kMax) detail::NotInCp866();
    s.Push(*b);
  }
  return s;
}

}  // namespace pc
