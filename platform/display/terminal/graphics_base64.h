// Base64 (the standard alphabet, with '=' padding), as the terminal image
// protocols carry their pictures.
#pragma once

#include <span>
#include <string>

namespace pc::term {

// Appends the base64 form of `bytes` to `out`.
void AppendBase64(std::span<const char> bytes, std::string& out);

// The length of the base64 form of n bytes.
constexpr std::size_t Base64Length(std::size_t n) {
  return (n + 2) / 3 * 4;
}

}  // namespace pc::term
