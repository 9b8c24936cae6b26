// Readers of the terminal image protocols' streams for the tests, written
// from the protocols' descriptions: the kitty graphics protocol's APC
// sequences, inline images (OSC 1337 File=), base64 and PNG (by libpng).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace termtest {

// A picture as 0xRRGGBB pixels, or 0xFF000000 | ... for transparent ones.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::string error;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};
inline constexpr std::uint32_t kTransparent = 0xFF000000;

// Standard base64 with padding; error set on a bad character or length.
std::string DecodeBase64(std::string_view text, std::string& error);
// A PNG file's pixels (any colour type), through libpng's simplified API.
Picture DecodePng(std::string_view png);

// One kitty graphics command: its keys, its payload (still base64).
struct KittyCommand {
  std::map<std::string, std::string> keys;
  std::string payload;
};

// What a stream of cursor moves and kitty commands does.
struct KittyStream {
  struct Image {
    std::map<std::string, std::string> keys;                    // those of its first chunk
    int cursor_row = 0, cursor_column = 0;                      // 1-based, where it was placed
    std::vector<std::size_t> chunk_sizes;                       // base64 bytes of each chunk
    std::vector<std::map<std::string, std::string>> more_keys;  // keys of the later chunks
    Picture picture;
  };
  std::vector<Image> images;         // transmitted and placed, in order
  std::vector<std::string> deleted;  // the ids of a=d,d=I commands, in order
  std::vector<std::string> order;    // "image <id>" and "delete <id>" as they came
  std::string error;
};
KittyStream ReadKitty(std::string_view stream);

// An inline image: the cursor move before it, its File= arguments, its PNG.
struct InlineImage {
  int cursor_row = 0, cursor_column = 0;
  std::map<std::string, std::string> arguments;
  std::size_t png_size = 0;
  Picture picture;
  std::string error;
};
InlineImage ReadInlineImage(std::string_view stream);

// Undoes tmux's passthrough wrapping: ESC P tmux; ... ESC \ with Escs doubled.
std::string Unwrap(std::string_view wrapped, std::string& error);

}  // namespace termtest
