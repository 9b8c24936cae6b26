/*
 * Grows the string once to its final size, then fills the new space through a raw pointer, three
 * bytes to four characters.
 */
#include "platform/display/terminal/graphics_base64.h"

#include <cstdint>
#include <string_view>

namespace pc::term {

void AppendBase64(std::span<const char> bytes, std::string& out) {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const std::size_t start = out.size();
  // The resize may move the storage, so `bytes` must not view `out` itself, and `to` is taken only
  // afterwards.
  out.resize(start + Base64Length(bytes.size()));
  char* to = out.data() + start;
  std::size_t i = 0;
  auto byte = [&](std::size_t k) {
    // Without the uint8_t step a negative char would sign-extend, and v >> 18 would index past the
    // alphabet.
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[k]));
  };
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    *to++ = kAlphabet[v >> 18];
    *to++ = kAlphabet[(v >> 12) & 63];
    *to++ = kAlphabet[(v >> 6) & 63];
    *to++ = kAlphabet[v & 63];
  }
  const std::size_t left = bytes.size() - i;
  if (left == 0) return;
  // An absent byte counts as zero: a lone 'M' (0x4D) gives indices 19 and 16, so "TQ==".
  const std::uint32_t v = byte(i) << 16 | (left == 2 ? byte(i + 1) << 8 : 0);
  *to++ = kAlphabet[v >> 18];
  *to++ = kAlphabet[(v >> 12) & 63];
  *to++ = left == 2 ? kAlphabet[(v >> 6) & 63] : '=';
  *to++ = '=';
}

}  // namespace pc::term
