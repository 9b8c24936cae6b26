#include "platform/display/terminal/input_decoder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/cp866.h"
#include "platform/input/key_table.h"

namespace pc::term {

namespace {

// Longest escape sequence we wait for; anything longer is dropped.
constexpr std::size_t kMaxSequence = 64;
// Bytes of an unfinished sequence kept at most while waiting for its end.
constexpr std::size_t kMaxSkipped = 4096;
// The end of a bracketed paste (its start is ESC [ 200 ~).
constexpr std::string_view kPasteEnd = "\x1b[201~";
constexpr int kPasteStartCode = 200;

// Whether ESC `kind` then `next` starts a control string that can be an
// answer (DCS, APC, OSC), rather than Alt with a key and then another key.
bool StartsString(char kind, char next) {
  const bool digit = next >= '0' && next <= '9';
  switch (kind) {
    case 'P':
      return digit || next == '>' || next == '|' || next == '$' || next == '+' || next == '=';
    case '_':
      return next == 'G';
    case ']':
      return digit;
    default:
      return false;
  }
}

// The PC's keys and scan codes are shared with the window front-end.
using keytable::FKey;
using keytable::kAlt;
using keytable::kCtrl;
using keytable::kShift;
using keytable::Modified;
using keytable::Named;

// xterm's modifier parameter: 1 + (shift 1, alt 2, ctrl 4, meta 8).
unsigned ModsFromParam(int p) {
  return p >= 2 ? static_cast<unsigned>(p - 1) & 7u : 0u;
}

std::optional<Named> TildeKey(int code, unsigned& mods) {
  switch (code) {
    case 1:
    case 7:
      return Named::kHome;
    case 2:
      return Named::kIns;
    case 3:
      return Named::kDel;
    case 4:
    case 8:
      return Named::kEnd;
    case 5:
      return Named::kPgUp;
    case 6:
      return Named::kPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return FKey(code - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return FKey(code - 11);
    case 23:
      return Named::kF11;
    case 24:
      return Named::kF12;
    default:
      break;
  }
  // F13..F20 of the VT220 codes: Shift-F3..Shift-F10 on the Linux console and rxvt.
  constexpr std::pair<int, int> shifted[] = {{25, 3}, {26, 4}, {28, 5}, {29, 6},
                                             {31, 7}, {32, 8}, {33, 9}, {34, 10}};
  for (auto [c, f] : shifted) {
    if (c == code) {
      mods |= kShift;
      return FKey(f);
    }
  }
  return std::nullopt;
}

// Final byte of a CSI or SS3 sequence that names a key by itself.
std::optional<Named> LetterKey(char final_byte) {
  switch (final_byte) {
    case 'A':
      return Named::kUp;
    case 'B':
      return Named::kDown;
    case 'C':
      return Named::kRight;
    case 'D':
      return Named::kLeft;
    case 'H':
      return Named::kHome;
    case 'F':
      return Named::kEnd;
    case 'P':
      return Named::kF1;
    case 'Q':
      return Named::kF2;
    case 'R':
      return Named::kF3;
    case 'S':
      return Named::kF4;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::vector<int> CsiParameters(std::string_view p) {
  constexpr int kCap = 100000;
  std::vector<int> out(1, 0);
  bool negative = false;
  auto finish = [&] {
    if (negative) out.back() = -out.back();
  };
  for (char c : p) {
    if (c == ';' || c == ':') {
      if (out.size() >= 16) break;
      finish();
      negative = false;
      out.push_back(0);
    } else if (c == '-') {
      negative = true;
    } else if (c >= '0' && c <= '9') {
      int& v = out.back();
      v = std::min(v * 10 + (c - '0'), kCap);
    }
  }
  finish();
  return out;
}

namespace {

void AddMouse(int column, int row, unsigned code, bool release, unsigned& buttons,
              std::vector<InputEvent>& out) {
  if (column < 1 || row < 1) return;
  if (code & 64) return;                      // wheel
  constexpr unsigned kBit[4] = {1, 4, 2, 0};  // left, middle, right, none
  unsigned bit = kBit[code & 3];
  if (!(code & 32)) {  // a press or release, not a motion
    if (release)
      buttons &= ~bit;
    else if (bit == 0)
      buttons = 0;  // X10: "button 3" is a release of all
    else
      buttons |= bit;
  }
  out.push_back(MouseReport{column, row, buttons});
}

}  // namespace

BiosKey AsciiKey(std::uint8_t c) {
  return keytable::AsciiKey(c);
}

BiosKey AltKey(std::uint8_t c) {
  return keytable::AltKey(c);
}

KeyDecoder::KeyDecoder(std::vector<KeySequence> extra) {
  for (auto& s : extra)
    if (!s.bytes.empty() && s.bytes.size() <= kMaxSequence) extra_.push_back(std::move(s));
}

void KeyDecoder::Feed(std::span<const std::uint8_t> bytes, std::vector<InputEvent>& out,
                      std::vector<std::string>* answers) {
  pending_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  Drain(false, {out, answers});
}

void KeyDecoder::Flush(std::vector<InputEvent>& out, std::vector<std::string>* answers) {
  Drain(true, {out, answers});
  skipping_ = 0;  // a control string being dropped ends at the pause, bytes held or not
}

void KeyDecoder::Drain(bool final_bytes, const Output& out) {
  std::size_t start = 0;
  while (start < pending_.size()) {
    std::string_view in(pending_);
    in.remove_prefix(start);
    std::size_t used = 0;
    if (DecodeOne(in, final_bytes, used, out) == Step::kNeedMore) break;
    start += std::max<std::size_t>(used, 1);
  }
  pending_.erase(0, std::min(start, pending_.size()));
}

KeyDecoder::Step KeyDecoder::DecodeOne(std::string_view in, bool final_bytes, std::size_t& used,
                                       const Output& out) {
  if (in_paste_) return DecodePasted(in, final_bytes, used, out);
  if (skipping_ != 0) {
    const Step step =
        skipping_ == '[' ? SkipCsi(in, final_bytes, used) : SkipString(in, final_bytes, used);
    // Nothing taken: the string ended at an Esc, which decodes as usual.
    if (step == Step::kNeedMore || used > 0) return step;
  }
  for (const KeySequence& s : extra_) {
    if (in.substr(0, s.bytes.size()) == s.bytes) {
      out.events.push_back(s.key);
      used = s.bytes.size();
      return Step::kDone;
    }
    if (!final_bytes && s.bytes.size() > in.size() && s.bytes.compare(0, in.size(), in) == 0)
      return Step::kNeedMore;
  }
  const auto b0 = static_cast<std::uint8_t>(in[0]);
  if (b0 == 27) return DecodeEscape(in, final_bytes, used, out);
  if (b0 < 0x80) {
    out.events.push_back(AsciiKey(b0));
    used = 1;
    return Step::kDone;
  }
  char32_t c = 0;
  const Step step = DecodeCharacter(in, final_bytes, used, c);
  if (step == Step::kDone) {
    if (auto k = keytable::TypedCharacter(c)) out.events.push_back(*k);
  }
  return step;
}

// UTF-8: a character of two to four bytes.
KeyDecoder::Step KeyDecoder::DecodeCharacter(std::string_view in, bool final_bytes,
                                             std::size_t& used, char32_t& c) {
  const auto b0 = static_cast<std::uint8_t>(in[0]);
  const int extra = b0 >= 0xC2 && b0 <= 0xDF   ? 1
                    : (b0 & 0xF0) == 0xE0      ? 2
                    : b0 >= 0xF0 && b0 <= 0xF4 ? 3
                                               : -1;
  used = 1;
  c = 0xFFFD;
  if (extra < 0) return Step::kDone;  // not a lead byte: dropped
  char32_t decoded = b0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if (static_cast<std::size_t>(k) >= in.size()) {
      if (final_bytes) {
        used = in.size();
        return Step::kDone;
      }
      return Step::kNeedMore;
    }
    auto b = static_cast<std::uint8_t>(in[static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) return Step::kDone;  // broken: the lead byte is dropped
    decoded = (decoded << 6) | (b & 0x3F);
  }
  used = static_cast<std::size_t>(extra) + 1;
  // Overlong forms of ASCII are no characters (an overlong CR is no Enter).
  if (decoded >= 0x80) c = decoded;
  return Step::kDone;
}

KeyDecoder::Step KeyDecoder::DecodePasted(std::string_view in, bool final_bytes, std::size_t& used,
                                          const Output& out) {
  const auto b0 = static_cast<std::uint8_t>(in[0]);
  used = 1;
  if (b0 == 27) {
    if (in.starts_with(kPasteEnd)) {
      in_paste_ = false;
      used = kPasteEnd.size();
      return Step::kDone;
    }
    if (in.size() < kPasteEnd.size() && kPasteEnd.starts_with(in)) {
      if (!final_bytes) return Step::kNeedMore;  // decoded again with the bytes to come
      in_paste_ = false;
      used = in.size();
      return Step::kDone;
    }
  }
  // The text's characters as the shared paste rules type them (an Esc in it
  // is dropped).
  char32_t c = b0;
  if (b0 >= 0x80 && DecodeCharacter(in, final_bytes, used, c) == Step::kNeedMore)
    return Step::kNeedMore;
  if (auto k = paste_.Key(c)) out.events.push_back(*k);
  return Step::kDone;
}

KeyDecoder::Step KeyDecoder::DecodeEscape(std::string_view in, bool final_bytes, std::size_t& used,
                                          const Output& out) {
  if (in.size() < 2) {
    if (!final_bytes) return Step::kNeedMore;
    out.events.push_back(keys::kEsc);
    used = 1;
    return Step::kDone;
  }
  const char b1 = in[1];
  if (b1 == '[') return DecodeCsi(in, final_bytes, used, out);
  if (b1 == 'P' || b1 == '_' || b1 == ']') {
    if (in.size() < 3 && !final_bytes) return Step::kNeedMore;
    if (in.size() >= 3 && StartsString(b1, in[2])) return DecodeString(in, final_bytes, used, out);
  }
  if (b1 == 'O') {
    // SS3: ESC O [digits] final.
    std::size_t i = 2;
    int mod_param = 0;
    while (i < in.size() && i < kMaxSequence && in[i] >= '0' && in[i] <= '9')
      mod_param = std::min(mod_param * 10 + (in[i++] - '0'), 1000);
    if (i >= in.size()) {
      if (!final_bytes) return Step::kNeedMore;
      if (i == 2) {  // only "ESC O": Alt-O typed
        out.events.push_back(AltKey('O'));
        used = 2;
      } else {
        used = in.size();
      }
      return Step::kDone;
    }
    const char f = in[i];
    used = i + 1;
    unsigned mods = ModsFromParam(mod_param);
    if (auto k = LetterKey(f)) {
      out.events.push_back(Modified(*k, mods));
    } else if (f >= 'a' && f <= 'd') {  // rxvt: Ctrl with the arrows
      constexpr Named arrows[] = {Named::kUp, Named::kDown, Named::kRight, Named::kLeft};
      out.events.push_back(Modified(arrows[f - 'a'], kCtrl));
    } else if (f == 'M') {
      out.events.push_back(keys::kEnter);  // keypad Enter
    } else if (f >= 'j' && f <= 'y') {
      constexpr std::string_view keypad = "*+,-./0123456789";
      out.events.push_back(
          AsciiKey(static_cast<std::uint8_t>(keypad[static_cast<std::size_t>(f - 'j')])));
    } else if (f == 'X') {
      out.events.push_back(AsciiKey('='));
    } else if (static_cast<std::uint8_t>(f) < 0x20 || f == 0x7F) {
      // Not a sequence after all: Alt-O, then the control key on its own.
      out.events.push_back(AltKey('O'));
      used = 2;
    }
    return Step::kDone;
  }
  const auto c = static_cast<std::uint8_t>(b1);
  if (c == 27 || c >= 0x80 || (c < 0x20 && c != 8)) {
    out.events.push_back(keys::kEsc);  // Esc, then whatever follows on its own
    used = 1;
    return Step::kDone;
  }
  BiosKey alt = AltKey(c);
  if (alt.scan == 0) {
    out.events.push_back(keys::kEsc);
    used = 1;
    return Step::kDone;
  }
  out.events.push_back(alt);
  used = 2;
  return Step::kDone;
}

KeyDecoder::Step KeyDecoder::DecodeString(std::string_view in, bool final_bytes, std::size_t& used,
                                          const Output& out) {
  for (std::size_t i = 2; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '\a') {
      if (i <= kMaxSkipped) out.Answer(in.substr(0, i + 1));
      used = i + 1;
      return Step::kDone;
    }
    if (c != '\x1b') continue;
    if (i + 1 >= in.size()) break;  // ESC at the end: its ST may follow
    if (in[i + 1] == '\\') {
      if (i <= kMaxSkipped) out.Answer(in.substr(0, i + 2));  // longer: no answer of ours
      used = i + 2;
    } else {
      used = i;  // cut off by an Esc: the string is dropped, the Esc decodes anew
    }
    return Step::kDone;
  }
  if (final_bytes) {
    used = in.size();  // never finished: dropped
    return Step::kDone;
  }
  if (in.size() > kMaxSkipped) {
    // Too long to be an answer of ours: dropped as it comes, so memory stays
    // bounded. An Esc at the end stays, it may start the string's end.
    skipping_ = in[1];
    used = in.size() - (in.back() == '\x1b' ? 1 : 0);
    return Step::kDone;
  }
  return Step::kNeedMore;
}

KeyDecoder::Step KeyDecoder::SkipString(std::string_view in, bool final_bytes, std::size_t& used) {
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '\a' || (in[i] == '\x1b' && i + 1 < in.size() && in[i + 1] == '\\')) {
      skipping_ = 0;
      used = i + (in[i] == '\a' ? 1 : 2);
      return Step::kDone;
    }
    if (in[i] == '\x1b' && i + 1 < in.size()) {
      skipping_ = 0;  // cut off by an Esc, which decodes anew
      used = i;
      return Step::kDone;
    }
  }
  const bool esc_last = in.back() == '\x1b';
  if (final_bytes) {
    // A pause: the string is taken as ended, so keys typed after it count
    // (an Esc at the end too).
    skipping_ = 0;
    used = in.size() - (esc_last ? 1 : 0);
    return Step::kDone;
  }
  if (esc_last && in.size() == 1) return Step::kNeedMore;
  used = in.size() - (esc_last ? 1 : 0);
  return Step::kDone;
}

KeyDecoder::Step KeyDecoder::SkipCsi(std::string_view in, bool final_bytes, std::size_t& used) {
  for (std::size_t i = 0; i < in.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(in[i]);
    if (b >= 0x20 && b <= 0x3F) continue;
    skipping_ = 0;
    // The final byte ends the sequence with it; any other byte ends it
    // before itself and decodes anew.
    used = (b >= 0x40 && b <= 0x7E) ? i + 1 : i;
    return Step::kDone;
  }
  if (final_bytes) skipping_ = 0;  // a pause ends it: what is typed after counts
  used = in.size();
  return Step::kDone;
}

KeyDecoder::Step KeyDecoder::DecodeCsi(std::string_view in, bool final_bytes, std::size_t& used,
                                       const Output& out) {
  auto need_more = [&]() {
    if (!final_bytes) return Step::kNeedMore;
    if (in.size() == 2) out.events.push_back(AltKey('['));  // Alt-[ typed
    used = in.size();
    return Step::kDone;
  };
  if (in.size() < 3) return need_more();
  if (in[2] == 'M') {  // X10 mouse: three bytes of 32 + value
    if (in.size() < 6) return need_more();
    used = 6;
    auto v = [&](std::size_t i) { return static_cast<int>(static_cast<std::uint8_t>(in[i])) - 32; };
    if (v(3) >= 0) AddMouse(v(4), v(5), static_cast<unsigned>(v(3)), false, buttons_, out.events);
    return Step::kDone;
  }
  if (in[2] == '[') {  // Linux console F1..F5: ESC [ [ A..E
    if (in.size() < 4) return need_more();
    used = 4;
    if (in[3] >= 'A' && in[3] <= 'E') out.events.push_back(Modified(FKey(in[3] - 'A' + 1), 0));
    return Step::kDone;
  }
  // Parameters 30h-3Fh, intermediates 20h-2Fh, final 40h-7Eh.
  std::size_t i = 2;
  while (i < in.size() && static_cast<std::uint8_t>(in[i]) >= 0x20 &&
         static_cast<std::uint8_t>(in[i]) <= 0x3F)
    ++i;
  if (i >= in.size()) {
    if (i > kMaxSkipped) {  // endless parameters: dropped as they come, up to the final
      used = i;
      skipping_ = '[';
      return Step::kDone;
    }
    return need_more();
  }
  const auto f = static_cast<std::uint8_t>(in[i]);
  if (f < 0x40 || f > 0x7E) {
    used = i;  // broken off by a control byte: dropped, the byte decodes on its own
    return Step::kDone;
  }
  used = i + 1;
  if (i > kMaxSequence) return Step::kDone;  // too long to be a key: dropped whole
  std::string_view body = in.substr(2, i - 2);
  const char marker = body.empty() ? 0 : body[0];
  // What names no key goes to the answers whole.
  const auto no_key = [&] {
    out.Answer(in.substr(0, used));
    return Step::kDone;
  };
  if (marker == '<') {  // SGR mouse: ESC [ < b ; x ; y M (press) or m (release)
    std::vector<int> p = CsiParameters(body.substr(1));
    if ((f == 'M' || f == 'm') && p.size() >= 3)
      AddMouse(p[1], p[2], static_cast<unsigned>(p[0]), f == 'm', buttons_, out.events);
    return Step::kDone;
  }
  // Marked sequences are answers (device attributes, graphics attributes,
  // ...); keys have no intermediate bytes.
  if (marker == '?' || marker == '>' || marker == '=' ||
      body.find_first_of(" !\"#$%&'()*+,-./") != std::string_view::npos)
    return no_key();
  std::vector<int> p = CsiParameters(body);
  const int p0 = p[0];
  if (f == '~' && p0 == kPasteStartCode && p.size() == 1) {
    in_paste_ = true;
    paste_ = PasteTyping{};
    return Step::kDone;
  }
  if (f == 't') return no_key();  // window reports, the cell size among them
  unsigned mods = p.size() >= 2 ? ModsFromParam(p[1]) : 0;
  switch (f) {
    case '~':
    case '^':
    case '$':
    case '@': {
      if (f == '^') mods |= kCtrl;
      if (f == '$') mods |= kShift;
      if (f == '@') mods |= kCtrl | kShift;
      const auto k = TildeKey(p0, mods);
      if (!k) return no_key();
      out.events.push_back(Modified(*k, mods));
      return Step::kDone;
    }
    case 'Z':
      out.events.push_back(keys::kShiftTab);
      return Step::kDone;
    case 'a':
    case 'b':
    case 'c':
    case 'd': {  // rxvt: Shift with the arrows
      constexpr Named arrows[] = {Named::kUp, Named::kDown, Named::kRight, Named::kLeft};
      out.events.push_back(Modified(arrows[f - 'a'], kShift));
      return Step::kDone;
    }
    default:
      break;
  }
  const auto k = LetterKey(static_cast<char>(f));
  if (!k) return no_key();
  // Old forms put the modifier first (ESC [ 5 D); CSI R alone with two
  // parameters would be a cursor report, which we never ask for.
  if (p.size() == 1 && p0 >= 2) mods = ModsFromParam(p0);
  out.events.push_back(Modified(*k, mods));
  return Step::kDone;
}

std::vector<InputEvent> DecodeAll(std::span<const std::uint8_t> bytes,
                                  std::vector<KeySequence> extra) {
  KeyDecoder d(std::move(extra));
  std::vector<InputEvent> out;
  d.Feed(bytes, out);
  d.Flush(out);
  return out;
}

std::vector<InputEvent> DecodeAll(std::string_view bytes, std::vector<KeySequence> extra) {
  return DecodeAll(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                   std::move(extra));
}

}  // namespace pc::term
