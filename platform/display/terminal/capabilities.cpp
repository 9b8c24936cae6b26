/*
 * Builds the queries to the terminal, reads its replies and counts both. Each sequence goes
 * through ReplyParser::Take, which sorts it by its opening bytes and updates one TerminalReplies.
 * Capabilities compares the answer counts there with its own count of device attributes queries to
 * tell whether the block, or everything sent, is answered. TakeNews compares them with what it saw
 * last. The counts only rise, so a repeated answer with the same values is still noticed.
 */
#include "platform/display/terminal/capabilities.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/display/terminal/input_decoder.h"

namespace pc::term {

namespace {

// The longest name and version of an XTVERSION answer that we keep.
constexpr std::size_t kMaxVersion = 64;

// Hex text (either case) decoded; nullopt when it is none.
std::optional<std::string> FromHex(std::string_view hex) {
  // Two digits make one byte, so an odd length cannot be valid.
  if (hex.size() % 2 != 0) return std::nullopt;
  const auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = digit(hex[i]), low = digit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
  }
  return out;
}

// A count of colours as XTGETTCAP tells it: decimal digits, at most
// kDirectColours (a larger count is direct colour too); 0 when it is none.
int ColourCount(std::string_view text) {
  // Nine digits at most: 999999999 still fits in an int, so the sum below cannot overflow.
  if (text.empty() || text.size() > 9) return 0;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return std::min(n, kDirectColours);
}

}  // namespace

bool ReplyParser::Take(std::string_view s) {
  // For ESC [ 6 ; 18 ; 9 t the body is "6;18;9" and the final byte 't'.
  if (s.size() >= 3 && s.starts_with("\x1b[")) return TakeCsi(s.substr(2, s.size() - 3), s.back());
  if (s.size() < 3 || s[0] != '\x1b') return false;
  const char kind = s[1];
  if (kind != 'P' && kind != '_' && kind != ']') return false;
  std::string_view body = s.substr(2);
  if (body.ends_with('\a'))
    body.remove_suffix(1);
  else if (body.ends_with("\x1b\\"))
    body.remove_suffix(2);
  else
    return false;  // unfinished: no answer
  return TakeString(kind, body);
}

// Returns true only for a reply that was stored. The private marker, if there is one, is the first
// byte of the body and is cut off before the numbers are read.
bool ReplyParser::TakeCsi(std::string_view body, char final_byte) {
  const char marker = body.empty() ? 0 : body[0];
  if (marker == '?' && final_byte == 'c') {  // device attributes: class, then the features
    const std::vector<int> p = CsiParameters(body.substr(1));
    ++replies_.device_attributes;
    // The search starts after the class, so a class of 4 is not taken for sixel. ESC [ ? 62 ; 4 c
    // gives 62 and 4, and sixel becomes true; a later answer without 4 makes it false again.
    replies_.sixel = std::find(p.begin() + 1, p.end(), 4) != p.end();
    return true;
  }
  if (marker == '?' && final_byte == 'S') {  // graphics attributes: item, status, values
    const std::vector<int> p = CsiParameters(body.substr(1));
    // A limit below one is no limit told.
    const auto limit = [&](std::size_t at) { return std::max(p[at], 0); };
    bool taken = false;
    // Refused or short answers change neither the limits nor the count. The status is tested
    // before the values are used.
    if (p.size() >= 3 && p[1] == 0 && p[0] == 1) {
      replies_.sixel_registers = limit(2);
      ++replies_.graphics_attributes;
      taken = true;
    }
    if (p.size() >= 4 && p[1] == 0 && p[0] == 2) {
      replies_.sixel_max_width = limit(2);
      replies_.sixel_max_height = limit(3);
      ++replies_.graphics_attributes;
      taken = true;
    }
    return taken;
  }
  if (marker == '?' || marker == '>' || marker == '=' || marker == '<') return false;
  // With one of these bytes before the final one, the sequence is another function that merely
  // ends in the same letter.
  if (body.find_first_of(" !\"#$%&'()*+,-./") != std::string_view::npos) return false;
  if (final_byte != 't') return false;
  const std::vector<int> p = CsiParameters(body);  // window reports: 6 is the cell size
  // The height comes first: "6;18;9" means cells 9 wide and 18 high.
  if (p[0] != 6 || p.size() < 3) return false;
  ++replies_.cell_sizes;
  replies_.cell_height = p[1];
  replies_.cell_width = p[2];
  return true;
}

bool ReplyParser::TakeString(char kind, std::string_view body) {
  if (kind == '_' && body.starts_with('G')) {
    // Kitty graphics: G key=value,... ; message
    const std::size_t semicolon = body.find(';');
    // Skips the G and stops before the semicolon: in "Gi=31;OK" the semicolon is at 5, so four
    // characters from 1 give "i=31", and the message is "OK". Without a semicolon all the rest is
    // keys.
    const std::string_view keys = body.substr(
        1, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - 1);
    const std::string_view message =
        semicolon == std::string_view::npos ? std::string_view{} : body.substr(semicolon + 1);
    bool ours = false;
    std::size_t at = 0;
    // The last key has no comma after it; the end then stands in for one, and the next start lies
    // past the size, which ends the loop.
    while (at <= keys.size()) {
      std::size_t comma = keys.find(',', at);
      if (comma == std::string_view::npos) comma = keys.size();
      const std::string_view kv = keys.substr(at, comma - at);
      if (kv.starts_with("i=")) ours = kv.substr(2) == std::to_string(kKittyQueryId);
      at = comma + 1;
    }
    // An error or an answer for another image counts as an answer too, but leaves kitty false.
    ++replies_.kitty_answers;
    replies_.kitty = ours && message == "OK";
    return true;
  }
  if (kind == 'P' && body.starts_with(">|")) {
    ++replies_.versions;
    replies_.version.assign(body.substr(2, kMaxVersion));
    return true;
  }
  if (kind == 'P' && (body.starts_with("1+r") || body.starts_with("0+r")))
    return TakeCapability(body);
  // A "?" in place of the colour is the query itself coming back, not an answer.
  if (kind == ']' && body.starts_with("4;255;") && body.size() > 6 && body.substr(6) != "?") {
    ++replies_.colour_answers;
    // The larger count stays, so the order of the colour answers does not matter.
    replies_.colours = std::max(replies_.colours, 256);
    return true;
  }
  return false;
}

// XTGETTCAP: 1 + r name = value (in hex) where known, 0 + r name where not.
bool ReplyParser::TakeCapability(std::string_view body) {
  const bool known = body[0] == '1';
  body.remove_prefix(3);
  const std::size_t equals = body.find('=');
  const std::optional<std::string> name = FromHex(body.substr(0, equals));
  if (!name || (*name != "colors" && *name != "RGB")) return false;
  ++replies_.colour_answers;
  // A name that is not known is still an answer; it only tells no colours.
  if (!known) return true;
  // RGB is told as a flag or as the bits of each primary: known at all, it
  // is direct colour.
  int told = kDirectColours;
  if (*name == "colors") {
    const std::optional<std::string> value =
        equals == std::string_view::npos ? std::nullopt : FromHex(body.substr(equals + 1));
    // A missing or unreadable value tells 0, which the maximum below ignores.
    told = value ? ColourCount(*value) : 0;
  }
  replies_.colours = std::max(replies_.colours, told);
  return true;
}

void Capabilities::Take(std::string_view sequence) {
  parser_.Take(sequence);
}

// Inside a multiplexer the four wrapped queries go first and the plain one last, so two device
// attributes answers can come. Only the plain one is counted as sent here, because a multiplexer
// without passthrough lets no other answer through.
std::string Capabilities::Block(Multiplexer multiplexer, std::string_view term) {
  std::string ask;
  if (multiplexer != Multiplexer::kNone) {
    for (std::string_view q :
         {kKittyQuery, kVersionQuery, kSixelLimitsQuery, kDeviceAttributesQuery})
      AppendWrapped(multiplexer, q, ask);
  } else if (!term.starts_with("linux")) {
    ask += kKittyQuery;
    ask += kVersionQuery;
    ask += kSixelLimitsQuery;
  }
  ask += kDeviceAttributesQuery;
  // Answers to earlier queries must not pass for the block's. After ColourBlock the base is 1, so
  // inside a multiplexer the block is answered at 1 + 2 = 3.
  block_base_ = attribute_queries_;
  ++attribute_queries_;
  block_answers_ = multiplexer != Multiplexer::kNone ? 2 : 1;
  return ask;
}

std::string Capabilities::ColourBlock(std::string_view term) {
  // A multiplexer draws the colours itself: it is asked, not the terminal
  // outside.
  if (term.starts_with("linux")) return {};
  std::string ask(kColourQueries);
  ask += kDeviceAttributesQuery;
  // Counted before Block runs, this query becomes part of the block's base.
  ++attribute_queries_;
  return ask;
}

bool Capabilities::BlockAnswered() const {
  return Replies().device_attributes >= block_base_ + block_answers_;
}

bool Capabilities::ThroughMultiplexer() {
  const bool through = block_answers_ == 2 && Replies().device_attributes >= block_base_ + 2;
  // Each call that returns true adds one, so it belongs once after a block; a second call would
  // make AllAnswered wait for an answer to a query never sent.
  if (through) ++attribute_queries_;  // the outer terminal's answer counts too
  return through;
}

std::string Capabilities::CellSizeQuery(Multiplexer wrapping, bool with_sixel_limits) {
  std::string ask;
  AppendWrapped(wrapping, kCellSizeQuery, ask);
  if (with_sixel_limits) AppendWrapped(wrapping, kSixelLimitsQuery, ask);
  return ask;
}

// Reports each change once, since the seen values move up to the current ones. Colours are news
// only when the count grows: 256 told twice is reported the first time, and direct colour after it
// is reported again.
Capabilities::News Capabilities::TakeNews() {
  const TerminalReplies& r = Replies();
  News news;
  if (r.device_attributes != attributes_seen_) {
    attributes_seen_ = r.device_attributes;
    news.attributes = true;
  }
  if (r.cell_sizes != cell_sizes_seen_ || r.graphics_attributes != graphics_attributes_seen_) {
    cell_sizes_seen_ = r.cell_sizes;
    graphics_attributes_seen_ = r.graphics_attributes;
    news.limits = true;
  }
  if (r.colours > colours_seen_) {
    colours_seen_ = r.colours;
    news.colours = true;
  }
  return news;
}

}  // namespace pc::term
