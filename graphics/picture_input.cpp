/*
 * Read alone judges whether a transfer was complete, and Byte, Word and Words all draw on it. Seek
 * is the only other place that sets the failure flag. Once the flag is set, neither calls the file
 * again.
 */
#include "graphics/picture_input.h"

#include <algorithm>
#include <array>

namespace gfx {

void PictureInput::Seek(std::int64_t position) {
  if (!failed_ && file_.Seek(position) != pc::kDosOk) failed_ = true;
}

void PictureInput::Skip(std::int64_t count) {
  Seek(Position() + count);
}

bool PictureInput::Read(std::span<std::uint8_t> buffer) {
  if (!failed_) {
    std::size_t got = 0;
    if (file_.Read(buffer, got) != pc::kDosOk || got != buffer.size()) failed_ = true;
  }
  if (failed_) std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
  return !failed_;
}

std::uint8_t PictureInput::Byte() {
  std::array<std::uint8_t, 1> b{};
  Read(b);
  return b[0];
}

std::uint16_t PictureInput::Word() {
  std::uint16_t w = 0;
  Words(std::span(&w, 1));
  return w;
}

// Each word comes low byte first: 34h 12h gives 1234h. Longer spans go in pieces, so 300 words are
// read as 255 and then 45.
void PictureInput::Words(std::span<std::uint16_t> words) {
  // At most the longest fixed record (7 words) or a text's 255 characters.
  std::array<std::uint8_t, 2 * 255> bytes{};
  while (!words.empty()) {
    const std::size_t n = std::min(words.size(), bytes.size() / 2);
    const auto piece = std::span(bytes).first(2 * n);
    Read(piece);
    for (std::size_t i = 0; i < n; ++i)
      words[i] = static_cast<std::uint16_t>(piece[2 * i] | piece[2 * i + 1] << 8);
    words = words.subspan(n);
  }
}

}  // namespace gfx
