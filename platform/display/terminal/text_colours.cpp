#include "platform/display/terminal/text_colours.h"

#include "platform/pixels.h"

namespace pc::term {

ColourDepth DepthOfColours(int colours) {
  if (colours >= (1 << 24)) return ColourDepth::kDirect;
  if (colours >= 256) return ColourDepth::k256;
  if (colours >= 16) return ColourDepth::k16;
  return ColourDepth::k8;
}

void AppendColourParameters(std::string& out, int colour, bool paper, ColourDepth depth) {
  const auto pc = static_cast<std::size_t>(colour & 15);
  switch (depth) {
    case ColourDepth::kDirect: {
      const Rgb rgb = kStandardColours[pc];
      out += paper ? "48;2;" : "38;2;";
      out += std::to_string(rgb.r);
      out += ';';
      out += std::to_string(rgb.g);
      out += ';';
      out += std::to_string(rgb.b);
      return;
    }
    case ColourDepth::k256:
      out += paper ? "48;5;" : "38;5;";
      out += std::to_string(kPcTo256[pc]);
      return;
    case ColourDepth::k16:
    case ColourDepth::k8:
      break;
  }
  const int ansi = kPcToAnsi[pc & 7];
  out += std::to_string(((pc & 8) ? (paper ? 100 : 90) : (paper ? 40 : 30)) + ansi);
}

std::string AttributeSgr(std::uint8_t attr, ColourDepth depth) {
  std::string out = "\x1b[0;";
  AppendColourParameters(out, attr & 0x0F, false, depth);
  out += ';';
  AppendColourParameters(out, (attr >> 4) & 0x07, true, depth);
  if (attr & 0x80) out += ";5";
  out += 'm';
  return out;
}

}  // namespace pc::term
