/*
 * Translates pictures between a line-based text form and the binary picture file, in both
 * directions. CompilePicture cuts the source into lines, Lex turns a line into tokens, and
 * Statement checks them and collects the result in a Picture; bytes are written only after the
 * whole source has been accepted. ListPicture walks a file by offsets and writes statements that
 * the compiler accepts, with its remarks as # comments. Both directions share the kRecords table
 * and treat values as 16-bit words, low byte first. The version statement must come first, because
 * later statements are checked against it.
 */
#include "tools/picture/picture_text.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <optional>

#include "graphics/picture_format.h"
#include "platform/cp866.h"

namespace pictext {

using gfx::PictureVersion;
using gfx::RecordKind;

namespace {

// --- The statements ------------------------------------------------------------

struct RecordSyntax {
  // As written in the source, with exactly one space between two words; Statement joins the tokens
  // with one space before comparing.
  std::string_view name;
  RecordKind kind;
};

// Two-word names first, so that "fill colour" is not taken for "fill".
constexpr std::array<RecordSyntax, 13> kRecords = {{
    {"fill colour", RecordKind::kFillColour},
    {"fill style", RecordKind::kFillStyle},
    {"line style", RecordKind::kLineStyle},
    {"line", RecordKind::kLine},
    {"rectangle", RecordKind::kRectangle},
    {"bar", RecordKind::kBar},
    {"arc", RecordKind::kArc},
    {"fill", RecordKind::kFloodFill},
    {"sector", RecordKind::kSector},
    {"text", RecordKind::kText},
    {"colour", RecordKind::kColour},
    {"pattern", RecordKind::kUserFillPattern},
    {"font", RecordKind::kTextFont},
}};

// Gives "?" for a kind that kRecords lacks, so a new kind needs a row there to be both compiled
// and listed by name.
std::string_view NameOf(RecordKind kind) {
  for (const auto& r : kRecords)
    if (r.kind == kind) return r.name;
  return "?";
}

// --- Lexing a line ---------------------------------------------------------------

struct Token {
  enum class Type { kWord, kNumber, kString } type;
  std::string text;                  // a word
  // Signed and unsigned spellings share the word: -1 and 65535 are both 0xFFFF, so the sign is not
  // kept.
  std::uint16_t number = 0;          // a number, as its 16-bit word
  // Words rather than bytes, because \wHHHH can give a character a value above 0xFF.
  std::vector<std::uint16_t> chars;  // a string, as character words
};

struct LineError {
  std::string message;
};

// The carriage return counts as space because lines are cut at the line feed alone, so CR LF
// sources lex the same.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// The digit's value 0..15 for either letter case, or nothing, which ParseString reports as a bad
// escape.
std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// A number: optional sign, decimal digits or 0x and hex digits; -32768..65535.
std::optional<std::uint16_t> ParseNumber(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  // More than two characters are required, so a bare "0x" stays decimal and fails below at the x.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return std::nullopt;
  long value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
  // The digits must reach the end of the text: "12a" is refused rather than read as 12. A value
  // too large for long also fails here.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  if (negative) value = -value;
  // The range joins those of signed and unsigned words. The cast then wraps negatives: -2 becomes
  // 0xFFFE, the same word as 65534.
  if (value < -32768 || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

// A quoted string from s[pos] (the opening quote); pos moves past the closing one.
bool ParseString(std::string_view s, std::size_t& pos, std::vector<std::uint16_t>& chars,
                 std::string& error) {
  ++pos;
  // Only an unescaped quote ends the loop here, since escapes are consumed whole below.
  while (pos < s.size() && s[pos] != '"') {
    if (s[pos] == '\\') {
      // A backslash as the last character leaves pos short of the end, so the check after the loop
      // does not catch it; the closing quote is then looked for at the backslash.
      if (pos + 1 >= s.size()) break;
      const char e = s[pos + 1];
      if (e == '"' || e == '\\') {
        chars.push_back(static_cast<std::uint8_t>(e));
        pos += 2;
        continue;
      }
      // \x takes exactly two hex digits and \w exactly four, so \x414 is the character 0x41
      // followed by a plain 4. Zero marks an unknown escape letter.
      const std::size_t digits = e == 'x' ? 2 : e == 'w' ? 4 : 0;
      if (digits == 0 || pos + 2 + digits > s.size()) {
        error = "unknown escape in a string (use \\\" \\\\ \\xHH or \\wHHHH)";
        return false;
      }
      // Builds the value from the highest digit down: for \w0141 it goes 0, 1, 0x14, 0x141.
      unsigned value = 0;
      for (std::size_t k = 0; k < digits; ++k) {
        auto d = HexDigit(s[pos + 2 + k]);
        if (!d) {
          error = "bad hex digit in a string escape";
          return false;
        }
        value = value * 16 + static_cast<unsigned>(*d);
      }
      chars.push_back(static_cast<std::uint16_t>(value));
      pos += 2 + digits;
      continue;
    }
    // DecodeUtf8 takes pos along with it, and the loop depends on that to move on. U+FFFD is
    // refused below even if the code page lookup were to give a byte for it.
    const char32_t c = pc::DecodeUtf8(s, pos);
    const auto b = pc::UnicodeToCp866(c);
    if (c == 0xFFFD || !b) {
      error = "a character that code page 866 lacks (use \\xHH)";
      return false;
    }
    chars.push_back(*b);
  }
  if (pos >= s.size()) {
    error = "a string without its closing quote";
    return false;
  }
  ++pos;
  return true;
}

// Appends the line's tokens in order; a blank or comment line succeeds with none. On failure the
// error is set and tokens may hold the part read so far, which the caller drops.
bool Lex(std::string_view line, std::vector<Token>& tokens, std::string& error) {
  std::size_t pos = 0;
  while (pos < line.size()) {
    if (IsSpace(line[pos])) {
      ++pos;
      continue;
    }
    // A # inside a string never gets here, because ParseString consumes the string whole.
    if (line[pos] == '#') break;
    if (line[pos] == '"') {
      Token t{Token::Type::kString, {}, 0, {}};
      if (!ParseString(line, pos, t.chars, error)) return false;
      tokens.push_back(std::move(t));
      continue;
    }
    // The character at pos is not a space, # or quote, so the word has at least one character and
    // word[0] below is valid. A quote or # also ends a word without a space before it.
    std::size_t end = pos;
    while (end < line.size() && !IsSpace(line[end]) && line[end] != '#' && line[end] != '"') ++end;
    std::string_view word = line.substr(pos, end - pos);
    pos = end;
    const char c = word[0];
    const bool dotted = word.find('.') != std::string_view::npos;  // "1.01": a word
    // The first character decides: a word that begins with a digit or sign must be a full number,
    // so a slip like 12x is reported here and not passed on as a name.
    if (!dotted && ((c >= '0' && c <= '9') || c == '-' || c == '+')) {
      auto n = ParseNumber(word);
      if (!n) {
        error = "not a number from -32768 to 65535: " + std::string(word);
        return false;
      }
      tokens.push_back({Token::Type::kNumber, {}, *n, {}});
    } else {
      tokens.push_back({Token::Type::kWord, std::string(word), 0, {}});
    }
  }
  return true;
}

// --- Compiling -------------------------------------------------------------------

struct Record {
  // The raw byte for the kind table, not a RecordKind, so that undefined kinds can be held too.
  std::uint8_t kind = 0;
  // The record's data in file order, which can differ from the order in the source; empty for an
  // undefined kind.
  std::vector<std::uint16_t> words;
};

// Everything the source has said so far. Fields without a statement stay zero and are written as
// zero, which lets the listing leave out a zero header, gap or reserved bytes.
struct Picture {
  // Empty until the version statement is met, which is how Statement detects a missing or repeated
  // one.
  std::optional<PictureVersion> version;
  std::uint16_t header = 0;
  std::uint16_t origin_x = 0, origin_y = 0;
  std::array<std::uint8_t, 3> reserved{};
  std::uint16_t gap = 0;
  std::vector<Record> records;
};

void PutWord(std::vector<std::uint8_t>& out, std::uint16_t w) {
  out.push_back(static_cast<std::uint8_t>(w & 0xFF));
  out.push_back(static_cast<std::uint8_t>(w >> 8));
}

// Takes `count` numbers from tokens[from...]; false when they are not there.
bool Numbers(const std::vector<Token>& tokens, std::size_t from, std::size_t count,
             std::vector<std::uint16_t>& out) {
  // Checked before the loop so that no token past the end is read. On a false result out may
  // already hold some numbers, so callers must discard it.
  if (tokens.size() < from + count) return false;
  for (std::size_t i = from; i < from + count; ++i) {
    if (tokens[i].type != Token::Type::kNumber) return false;
    out.push_back(tokens[i].number);
  }
  return true;
}

// The text serves as the error message of a malformed record. Statement treats an empty string as
// success, so a kind in kRecords without a case here would have its bad statements silently
// dropped.
std::string Usage(RecordKind kind) {
  switch (kind) {
    case RecordKind::kLine:
    case RecordKind::kRectangle:
    case RecordKind::kBar:
      return std::string(NameOf(kind)) + " x1 y1 x2 y2";
    case RecordKind::kArc:
      return "arc x y x-radius y-radius start end [rotation]";
    case RecordKind::kFloodFill:
      return "fill x y border-colour";
    case RecordKind::kSector:
      return "sector x y start end x-radius y-radius";
    case RecordKind::kText:
      return "text x y \"characters\"";
    case RecordKind::kColour:
    case RecordKind::kFillColour:
      return std::string(NameOf(kind)) + " colour";
    case RecordKind::kFillStyle:
      return "fill style pattern-number";
    case RecordKind::kUserFillPattern:
      return "pattern b1 b2 b3 b4 b5 b6 b7 b8 [font index]";
    case RecordKind::kLineStyle:
      return "line style style thickness pattern";
    case RecordKind::kTextFont:
      return "font index step-x step-y";
  }
  return {};
}

// The record's words from the tokens after its name; false on a wrong form.
bool RecordWordsFrom(RecordKind kind, const std::vector<Token>& t, std::size_t from,
                     std::vector<std::uint16_t>& words) {
  const std::size_t args = t.size() - from;
  switch (kind) {
    case RecordKind::kArc:
      // The file always holds seven words for an arc; a rotation left out is stored as 0.
      if (args == 6 && Numbers(t, from, 6, words)) {
        words.push_back(0);
        return true;
      }
      return args == 7 && Numbers(t, from, 7, words);
    case RecordKind::kText: {
      std::vector<std::uint16_t> at;
      if (args != 3 || !Numbers(t, from, 2, at) || t[from + 2].type != Token::Type::kString)
        return false;
      const auto& chars = t[from + 2].chars;
      // The length is stored in one word, so a longer string could not be counted.
      if (chars.size() > 65535) return false;
      // The file puts the length and characters before the position, the source puts them after
      // it: text 10 20 "Hi" becomes 2, 0x48, 0x69, 10, 20.
      words.push_back(static_cast<std::uint16_t>(chars.size()));
      words.insert(words.end(), chars.begin(), chars.end());
      words.insert(words.end(), at.begin(), at.end());
      return true;
    }
    case RecordKind::kUserFillPattern:
      // Without a font part the eighth number may use its whole word, high byte included.
      if (args == 8) return Numbers(t, from, 8, words);
      if (args == 10 && Numbers(t, from, 8, words) && t[from + 8].type == Token::Type::kWord &&
          t[from + 8].text == "font" && t[from + 9].type == Token::Type::kNumber &&
          words[7] <= 0xFF && t[from + 9].number <= 0xFF) {
        // The font index shares the eighth word with the last pattern byte, as its high byte: 0x18
        // with font 2 gives 0x0218. Both were checked to fit a byte, so neither can disturb the
        // other.
        words[7] = static_cast<std::uint16_t>(words[7] | t[from + 9].number << 8);
        return true;
      }
      return false;
    default:
      // The remaining kinds have a fixed number of words, stored in the order of the source.
      return args == gfx::RecordWords(kind) && Numbers(t, from, args, words);
  }
}

// One statement; an empty string when it is fine, else the error.
std::string Statement(const std::vector<Token>& t, Picture& p) {
  // The token list must not be empty; CompilePicture skips blank lines before calling.
  if (t[0].type != Token::Type::kWord) return "a statement begins with its name";
  const std::string& name = t[0].text;
  std::vector<std::uint16_t> n;

  if (name == "version") {
    if (p.version) return "the version is given once";
    if (t.size() == 2 && t[1].type == Token::Type::kWord && t[1].text == "1.00") {
      p.version = PictureVersion::k100;
      return {};
    }
    if (t.size() == 2 && t[1].type == Token::Type::kWord && t[1].text == "1.01") {
      p.version = PictureVersion::k101;
      return {};
    }
    return "version 1.00 or version 1.01";
  }
  if (!p.version) return "the first statement is the version: version 1.00 or version 1.01";

  if (name == "origin") {
    if (*p.version != PictureVersion::k101) return "only a version 1.01 picture has an origin";
    if (t.size() != 3 || !Numbers(t, 1, 2, n)) return "origin x y";
    p.origin_x = n[0];
    p.origin_y = n[1];
    return {};
  }
  if (name == "header") {
    if (t.size() != 2 || !Numbers(t, 1, 1, n)) return "header word";
    // A repeated header statement replaces the earlier value; origin, reserved and gap behave the
    // same way.
    p.header = n[0];
    return {};
  }
  if (name == "reserved") {
    if (*p.version != PictureVersion::k101) return "only a version 1.01 picture has reserved bytes";
    if (t.size() != 4 || !Numbers(t, 1, 3, n) || n[0] > 255 || n[1] > 255 || n[2] > 255)
      return "reserved byte byte byte (0..255)";
    for (std::size_t i = 0; i < 3; ++i) p.reserved[i] = static_cast<std::uint8_t>(n[i]);
    return {};
  }
  if (name == "gap") {
    if (t.size() != 2 || !Numbers(t, 1, 1, n)) return "gap word";
    p.gap = n[0];
    return {};
  }
  if (name == "undefined") {
    // Defined kinds are refused because the record is stored without data: a reader would take the
    // next record's words for it, and all later records would be shifted.
    if (t.size() != 2 || !Numbers(t, 1, 1, n) || n[0] > 255 ||
        gfx::DefinedKind(static_cast<std::uint8_t>(n[0])))
      return "undefined kind (0, 5, 6, 8, 13 or 18..255)";
    p.records.push_back({static_cast<std::uint8_t>(n[0]), {}});
    return {};
  }
  for (const auto& r : kRecords) {
    // Tells how many tokens the name takes, and so where the arguments begin.
    const std::size_t name_words = r.name.find(' ') == std::string_view::npos ? 1 : 2;
    if (name_words == 2) {
      // For "fill 10 20 3" the second token is a number, so the two-word names are passed over and
      // the search goes on to "fill".
      if (t.size() < 2 || t[1].type != Token::Type::kWord || name + " " + t[1].text != r.name)
        continue;
    } else if (name != r.name) {
      continue;
    }
    Record rec{static_cast<std::uint8_t>(r.kind), {}};
    // Once a name matches there is no further search, so a wrong form gets the usage of that
    // record and not "unknown statement".
    if (!RecordWordsFrom(r.kind, t, name_words, rec.words)) return Usage(r.kind);
    p.records.push_back(std::move(rec));
    return {};
  }
  return "unknown statement: " + name;
}

}  // namespace

// Stops at the first error and returns its line, counted from 1, with no bytes. Errors about the
// source as a whole carry the number of its last line, or 0 for an empty source.
CompileResult CompilePicture(std::string_view source) {
  CompileResult result;
  Picture p;
  int line_number = 0;
  while (!source.empty()) {
    ++line_number;
    const std::size_t lf = source.find('\n');
    std::string_view line = source.substr(0, lf);
    // Without a line feed this was the last line, and the empty view ends the loop.
    source = lf == std::string_view::npos ? std::string_view() : source.substr(lf + 1);

    std::vector<Token> tokens;
    std::string error;
    if (!Lex(line, tokens, error)) {
      result.line = line_number;
      result.error = error;
      return result;
    }
    if (tokens.empty()) continue;
    error = Statement(tokens, p);
    if (!error.empty()) {
      result.line = line_number;
      result.error = error;
      return result;
    }
  }
  if (!p.version) {
    result.line = line_number;
    result.error = "no version statement: version 1.00 or version 1.01";
    return result;
  }
  // The record count is a single word in the file.
  if (p.records.size() > 65535) {
    result.line = line_number;
    result.error = "more than 65535 records";
    return result;
  }

  auto& out = result.bytes;
  // Layout from here: signature, header word, in 1.01 the origin and three reserved bytes, record
  // count, one kind byte per record, gap word, then the data of the records in the same order.
  // ListPicture computes its offsets from this order, so the two must change together.
  const auto signature =
      *p.version == PictureVersion::k100 ? gfx::kPictureSignature100 : gfx::kPictureSignature101;
  out.insert(out.end(), signature.begin(), signature.end());
  PutWord(out, p.header);
  if (*p.version == PictureVersion::k101) {
    PutWord(out, p.origin_x);
    PutWord(out, p.origin_y);
    out.insert(out.end(), p.reserved.begin(), p.reserved.end());
  }
  PutWord(out, static_cast<std::uint16_t>(p.records.size()));
  for (const auto& r : p.records) out.push_back(r.kind);
  PutWord(out, p.gap);
  for (const auto& r : p.records)
    for (std::uint16_t w : r.words) PutWord(out, w);
  result.ok = true;
  return result;
}

// --- Listing ---------------------------------------------------------------------

namespace {

// The digits are a minimum width with leading zeros: Hex(0x1F, 4) gives 0x001F.
std::string Hex(unsigned value, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%0*X", digits, value);
  return buf;
}

// Words from 0x8000 up come out negative, 0xFFFF as -1; ParseNumber turns them back into the same
// word.
std::string Signed(std::uint16_t w) {
  return std::to_string(static_cast<std::int16_t>(w));
}

// The inverse of ParseString: whatever it writes must be an escape or a character that ParseString
// reads back as the same word.
std::string TextLiteral(std::span<const std::uint16_t> chars) {
  std::string s = "\"";
  for (std::uint16_t w : chars) {
    if (w > 0xFF) {
      // The escape has its own prefix, so the 0x from Hex is cut off: 0x0141 becomes \w0141.
      s += "\\w" + Hex(w, 4).substr(2);
      continue;
    }
    const auto b = static_cast<std::uint8_t>(w);
    if (b == '"' || b == '\\') {
      s += '\\';
      s += static_cast<char>(b);
    } else if ((b >= 0x20 && b < 0x7F) || (b >= 0x80 && b < 0xFF)) {
      pc::AppendUtf8(s, pc::kCp866ToUnicode[b]);
    } else {
      // Control codes, 0x7F and 0xFF are escaped; a raw line feed would otherwise split the
      // statement over two lines.
      s += "\\x" + Hex(b, 2).substr(2);
    }
  }
  return s + "\"";
}

// Expects the record's complete words, for a text the count, that many characters and two more;
// ListPicture makes sure of this before the call.
std::string ListRecord(RecordKind kind, std::span<const std::uint16_t> w) {
  std::string s(NameOf(kind));
  auto add = [&s](const std::string& field) { s += " " + field; };
  switch (kind) {
    case RecordKind::kText: {
      const std::size_t n = w[0];
      // The position follows the characters: with n = 2 it is in w[3] and w[4], and is listed
      // first as the source form wants it.
      add(Signed(w[1 + n]));
      add(Signed(w[2 + n]));
      add(TextLiteral(w.subspan(1, n)));
      if (n > 255) s += "  # the reader keeps the first 255 characters";
      return s;
    }
    case RecordKind::kUserFillPattern:
      // A word above 0xFF keeps all four digits, so nothing of it is lost in the listing.
      for (std::size_t i = 0; i < 7; ++i) add(w[i] > 0xFF ? Hex(w[i], 4) : Hex(w[i], 2));
      // Splits the shared word again: 0x0218 is listed as 0x18 font 2. The font is written even
      // when it is 0, which compiles to the same word.
      add(Hex(w[7] & 0xFFu, 2));
      add("font " + std::to_string(w[7] >> 8));
      return s;
    case RecordKind::kLineStyle:
      add(Signed(w[0]));
      add(Signed(w[1]));
      add(Hex(w[2], 4));
      return s;
    default:
      for (std::uint16_t v : w) add(Signed(v));
      return s;
  }
}

struct Bytes {
  std::span<const std::uint8_t> data;
  bool Has(std::size_t pos, std::size_t count) const {
    // Subtracting after the first test keeps the sum pos + count from overflowing and letting a
    // bad range through.
    return pos <= data.size() && count <= data.size() - pos;
  }
  // Does no bounds check, so Has must have confirmed both bytes first.
  std::uint16_t Word(std::size_t pos) const {
    return static_cast<std::uint16_t>(data[pos] | data[pos + 1] << 8);
  }
};

}  // namespace

// Lists as much as it can and returns early where the data runs out, keeping the text so far;
// complete is set only when the end is reached. reader_result follows what the drawing reader
// would return, which can differ from how far the listing gets.
Listing ListPicture(std::span<const std::uint8_t> data) {
  Listing l;
  const Bytes b{data};
  auto line = [&l](const std::string& s) { l.text += s + "\n"; };

  const auto starts_with = [&](std::string_view sig) {
    return b.Has(0, sig.size()) &&
           std::equal(sig.begin(), sig.end(), data.begin(),
                      [](char c, std::uint8_t x) { return static_cast<std::uint8_t>(c) == x; });
  };
  PictureVersion version;
  if (starts_with(gfx::kPictureSignature100)) {
    version = PictureVersion::k100;
  } else if (starts_with(gfx::kPictureSignature101)) {
    version = PictureVersion::k101;
  } else {
    l.reader_result = 1;
    line("# not a picture file: the first 46 bytes are neither signature");
    return l;
  }
  line(version == PictureVersion::k100 ? "version 1.00" : "version 1.01");

  std::size_t pos = gfx::kPictureSignatureSize;
  // The header word alone, or in 1.01 also two origin words and three reserved bytes: 2 + 4 + 3 =
  // 9.
  const std::size_t header_size = version == PictureVersion::k100 ? 2 : 9;
  if (!b.Has(pos, header_size)) {
    l.reader_result = 2;
    line("# the file ends inside the header");
    return l;
  }
  if (b.Word(pos) != 0) line("header " + Hex(b.Word(pos), 4));
  if (version == PictureVersion::k101) {
    line("origin " + Signed(b.Word(pos + 2)) + " " + Signed(b.Word(pos + 4)));
    if (data[pos + 6] || data[pos + 7] || data[pos + 8])
      line("reserved " + std::to_string(data[pos + 6]) + " " + std::to_string(data[pos + 7]) + " " +
           std::to_string(data[pos + 8]));
  }
  pos += header_size;
  if (!b.Has(pos, 2)) {
    l.reader_result = 3;
    line("# the file ends inside the record count");
    return l;
  }
  const std::size_t count = b.Word(pos);
  const std::size_t kinds = pos + 2;
  // Kinds and data are in separate areas, so two positions advance side by side. With the 46-byte
  // signature and two records in version 1.00, the count is at 48, the kinds at 50, the gap at 52
  // and the data at 54. This may lie past the end of a short file; Has catches that.
  std::size_t at = kinds + count + 2;  // the data of the next record
  if (b.Has(kinds + count, 2) && b.Word(kinds + count) != 0)
    line("gap " + Hex(b.Word(kinds + count), 4));
  line("# " + std::to_string(count) + (count == 1 ? " record" : " records"));

  bool drawing = true;  // the reader has not met an undefined kind yet
  for (std::size_t i = 0; i < count; ++i) {
    const std::string where = " record " + std::to_string(i + 1);
    if (!b.Has(kinds + i, 1)) {
      // After an undefined kind the reader has already stopped, so a shortage found later does not
      // change its result.
      if (drawing) l.reader_result = 3;
      line("# the file ends inside the kind table, at" + where);
      return l;
    }
    const std::uint8_t kind_byte = data[kinds + i];
    const auto kind = gfx::DefinedKind(kind_byte);
    if (!kind) {
      line("undefined " + std::to_string(kind_byte) +
           (drawing ? "  # the reader stops drawing here" : ""));
      // An undefined kind has no data that could be skipped, so at stays put and the listing goes
      // on with the next record.
      drawing = false;
      continue;
    }
    std::size_t words = gfx::RecordWords(*kind);
    // A text's length depends on its first word, added to the fixed part. If that word is missing,
    // the fixed part does not fit either, and the check below reports it.
    if (*kind == RecordKind::kText && b.Has(at, 2)) words += b.Word(at);
    if (!b.Has(at, 2 * words)) {
      if (drawing) l.reader_result = 3;
      line("# the file ends inside" + where + " (" + std::string(NameOf(*kind)) + ")");
      return l;
    }
    std::vector<std::uint16_t> w(words);
    for (std::size_t k = 0; k < words; ++k) w[k] = b.Word(at + 2 * k);
    at += 2 * words;
    line(ListRecord(*kind, w));
  }
  // Reached with the gap word missing when no record needed data, as with a count of zero. The
  // listing is then incomplete, but reader_result is left as it was.
  if (!b.Has(kinds + count, 2)) {
    line("# the file ends before the word after the kind table");
    return l;
  }
  l.complete = true;
  // Extra bytes are counted and remarked on but do not make the listing incomplete; compiling it
  // again gives a file without them.
  l.trailing = data.size() - std::min(at, data.size());
  if (l.trailing)
    line("# " + std::to_string(l.trailing) + " bytes after the last record are not listed");
  return l;
}

// Words for the reader_result numbers that ListPicture sets; a new number needs its own case here.
std::string_view ResultMeaning(int result) {
  switch (result) {
    case 0:
      return "picture drawn";
    case 1:
      return "the file did not open (missing or read-only), or its first 46 bytes are "
             "unreadable or neither signature";
    case 2:
      return "the header is cut short: the word at offset 46 or the origin is missing";
    case 3:
      return "the file ends inside the record count, the kind table or a record";
    default:
      return "unknown result";
  }
}

}  // namespace pictext
