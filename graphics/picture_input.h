// Reading a picture file: positioned reads of whole pieces from a record file
// of 1-byte records. A read that gets fewer bytes than asked fails; after a
// failure every later read fails too and gives zeros, until Clear, so that a
// step can read all its fields and look once at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/dos/files.h"

namespace gfx {

class PictureInput {
 public:
  explicit PictureInput(pc::RecordFile& file) : file_(file) {}

  void Seek(std::int64_t position);
  // Moves the position on by count bytes without reading them; the end of the
  // file shows in the next read.
  void Skip(std::int64_t count);
  std::int64_t Position() const { return file_.Position(); }

  // Fills all of buffer, or fails (and zeroes it).
  bool Read(std::span<std::uint8_t> buffer);
  std::uint8_t Byte();
  std::uint16_t Word();
  // Reads count little-endian words into words (count <= words.size()).
  void Words(std::span<std::uint16_t> words);

  bool Failed() const { return failed_; }
  void Clear() { failed_ = false; }

 private:
  pc::RecordFile& file_;
  bool failed_ = false;
};

}  // namespace gfx
