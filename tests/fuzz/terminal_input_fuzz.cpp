// Fuzz target: whatever bytes a terminal (or someone pasting) sends, decoded
// in chunks of every size, what names no key read by the reply parser. The
// decoder must stay in bounds, keep its waiting bytes bounded and give only
// plausible events; the parser must stay in bounds too.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <variant>

#include "platform/display/terminal/capabilities.h"
#include "platform/display/terminal/input_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the chunk size, as reads of the device split input.
  const std::size_t chunk = 1 + data[0] % 16;
  std::span<const std::uint8_t> rest(data + 1, size - 1);
  pc::term::KeyDecoder decoder({{"\x1b[1;5D", pc::keys::kCtrlLeft}, {"\x1bOP", pc::keys::F(1)}});
  pc::term::ReplyParser parser;
  std::vector<pc::term::InputEvent> out;
  std::vector<std::string> answers;
  for (std::size_t i = 0; i < rest.size(); i += chunk) {
    decoder.Feed(rest.subspan(i, std::min(chunk, rest.size() - i)), out, &answers);
    if (i % (chunk * 4) == 0) decoder.Flush(out, &answers);  // a pause in typing
  }
  decoder.Flush(out, &answers);
  if (decoder.Pending()) std::abort();
  for (const std::string& a : answers) {
    if (a.size() > 4098 || a.empty() || a[0] != '\x1b') std::abort();  // whole sequences only
    parser.Take(a);
  }
  if (parser.Replies().version.size() > 64) std::abort();  // answers stay bounded too
  for (const auto& e : out) {
    if (const auto* m = std::get_if<pc::term::MouseReport>(&e)) {
      if (m->column < 1 || m->row < 1 || m->buttons > 7) std::abort();
    } else {
      const auto& k = std::get<pc::BiosKey>(e);
      if (k.character == 0 && k.scan == 0) std::abort();  // no key is (0, 0)
    }
  }
  return 0;
}
