// The layout of a picture file: signatures, header offsets, record kinds and
// the size of each record. Shared by the reader (picture.h) and the tools that
// write and list picture files.
//
// All numbers are 16-bit little-endian words, signed unless said otherwise.
//
//   version 1.00                      version 1.01
//   0   46 bytes signature            0   46 bytes signature
//   46  word, not interpreted         46  word, not interpreted
//                                     48  origin X
//                                     50  origin Y
//                                     52  3 bytes, not interpreted
//   48  record count N (unsigned)     55  record count N (unsigned)
//   50  N kind bytes                  57  N kind bytes
//   50+N word, not interpreted        57+N word, not interpreted
//   52+N record data                  59+N record data
//
// Record data follows the kind table's order; every field is one word (a
// "byte" field uses the low byte of its word). An undefined kind has no data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace gfx {

inline constexpr std::size_t kPictureSignatureSize = 46;
inline constexpr std::string_view kPictureSignature100 =
    "(c) Q/Z, 1994. Pikturo picture format v1.00 =>";
inline constexpr std::string_view kPictureSignature101 =
    "(c) Q/Z, 1994. Pikturo picture format v1.01 =>";
static_assert(kPictureSignature100.size() == kPictureSignatureSize);
static_assert(kPictureSignature101.size() == kPictureSignatureSize);

enum class PictureVersion { k100, k101 };

// Offset of the record count; the kind table follows it.
constexpr std::int64_t RecordCountOffset(PictureVersion v) {
  return v == PictureVersion::k100 ? 48 : 55;
}

// Record kinds. Kinds 0, 5, 6, 8, 13 and 18..255 are not defined.
enum class RecordKind : std::uint8_t {
  kLine = 1,              // x1, y1, x2, y2
  kRectangle = 2,         // x1, y1, x2, y2
  kBar = 3,               // x1, y1, x2, y2
  kArc = 4,               // x, y, x radius, y radius, start, end, rotation
  kFloodFill = 7,         // x, y, colour
  kSector = 9,            // x, y, start, end, x radius, y radius
  kText = 10,             // length n, n character words, x, y
  kColour = 11,           // colour
  kFillColour = 12,       // colour
  kFillStyle = 14,        // pattern number
  kUserFillPattern = 15,  // eight words: low bytes the pattern, high byte of the last the font
  kLineStyle = 16,        // style, thickness, pattern
  kTextFont = 17,         // font index, step X, step Y (low bytes)
};

// The kind for a kind byte; nullopt for an undefined kind.
constexpr std::optional<RecordKind> DefinedKind(std::uint8_t byte) {
  switch (byte) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 7:
    case 9:
    case 10:
    case 11:
    case 12:
    case 14:
    case 15:
    case 16:
    case 17:
      return static_cast<RecordKind>(byte);
    default:
      return std::nullopt;
  }
}

// Words in a record of the kind; for a text, the words besides its characters
// (length, x, y).
constexpr std::size_t RecordWords(RecordKind kind) {
  switch (kind) {
    case RecordKind::kLine:
    case RecordKind::kRectangle:
    case RecordKind::kBar:
      return 4;
    case RecordKind::kArc:
      return 7;
    case RecordKind::kFloodFill:
      return 3;
    case RecordKind::kSector:
      return 6;
    case RecordKind::kText:
      return 3;
    case RecordKind::kColour:
    case RecordKind::kFillColour:
    case RecordKind::kFillStyle:
      return 1;
    case RecordKind::kUserFillPattern:
      return 8;
    case RecordKind::kLineStyle:
    case RecordKind::kTextFont:
      return 3;
  }
  return 0;
}

// Drawing records are moved to the caller's point and drawn; setting records
// change the picture state only.
constexpr bool IsDrawingRecord(RecordKind kind) {
  return static_cast<std::uint8_t>(kind) <= static_cast<std::uint8_t>(RecordKind::kText);
}

}  // namespace gfx
