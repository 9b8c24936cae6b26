#include "platform/input/paste.h"

#include <utility>

#include "platform/cp866.h"
#include "platform/input/key_table.h"

namespace pc {

std::optional<BiosKey> PasteTyping::Key(char32_t c) {
  const bool after_cr = std::exchange(after_cr_, false);
  if (c == U'\r' || (c == U'\n' && !after_cr)) {
    after_cr_ = c == U'\r';
    return keys::kEnter;
  }
  if (c == U'\t') return keys::kTab;
  return keytable::TypedCharacter(c);  // nothing for the other control characters
}

std::size_t TypePasted(std::string_view utf8, InputSink& sink) {
  PasteTyping typing;
  std::size_t typed = 0;
  for (std::size_t pos = 0; pos < utf8.size();) {
    // An overlong form (an Enter hidden from a check for CR) decodes as no
    // character.
    const std::optional<BiosKey> key = typing.Key(DecodeUtf8(utf8, pos));
    if (!key) continue;
    if (!sink.TypeKey(*key)) break;
    ++typed;
  }
  return typed;
}

}  // namespace pc
