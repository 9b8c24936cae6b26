#include "tests/support/image_stream_reader.h"

#include <png.h>

#include <cstdlib>

namespace termtest {

std::string DecodeBase64(std::string_view text, std::string& error) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  if (text.size() % 4 != 0) {
    error = "base64 length " + std::to_string(text.size());
    return out;
  }
  for (std::size_t i = 0; i < text.size(); i += 4) {
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + static_cast<std::size_t>(k)];
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        v[k] = 0;
        ++pad;
      } else if (pad > 0 || (v[k] = value(c)) < 0) {
        error = "bad base64 at " + std::to_string(i + static_cast<std::size_t>(k));
        return out;
      }
    }
    const unsigned n = static_cast<unsigned>(v[0] << 18 | v[1] << 12 | v[2] << 6 | v[3]);
    out += static_cast<char>(n >> 16);
    if (pad < 2) out += static_cast<char>((n >> 8) & 0xFF);
    if (pad < 1) out += static_cast<char>(n & 0xFF);
  }
  return out;
}

Picture DecodePng(std::string_view png) {
  Picture p;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
    p.error = std::string("libpng: ") + image.message;
    return p;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    p.error = std::string("libpng: ") + image.message;
    png_image_free(&image);
    return p;
  }
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
  for (std::size_t i = 0; i < p.pixels.size(); ++i) {
    const std::uint8_t* c = &rgba[i * 4];
    p.pixels[i] = c[3] == 0 ? kTransparent : (std::uint32_t{c[0]} << 16 | c[1] << 8 | c[2]);
  }
  return p;
}

namespace {

std::map<std::string, std::string> Keys(std::string_view text, char separator) {
  std::map<std::string, std::string> keys;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(separator, at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view kv = text.substr(at, end - at);
    const std::size_t eq = kv.find('=');
    keys[std::string(kv.substr(0, eq))] =
        eq == std::string_view::npos ? "" : std::string(kv.substr(eq + 1));
    at = end + 1;
  }
  return keys;
}

// ESC [ row ; column H at `at`: moves the cursor; false when it is none.
bool CursorMove(std::string_view s, std::size_t& at, int& row, int& column) {
  if (s.compare(at, 2, "\x1b[") != 0) return false;
  const std::size_t end = s.find('H', at);
  if (end == std::string_view::npos) return false;
  const std::string body(s.substr(at + 2, end - at - 2));
  const std::size_t semi = body.find(';');
  if (semi == std::string::npos) return false;
  row = std::atoi(body.substr(0, semi).c_str());
  column = std::atoi(body.substr(semi + 1).c_str());
  at = end + 1;
  return true;
}

}  // namespace

KittyStream ReadKitty(std::string_view s) {
  KittyStream k;
  int row = 0, column = 0;
  std::size_t at = 0;
  bool in_image = false;
  std::string data;
  auto fail = [&](std::string what) {
    k.error = what + " at byte " + std::to_string(at);
    return k;
  };
  while (at < s.size()) {
    if (CursorMove(s, at, row, column)) {
      if (in_image) return fail("cursor moved inside an image");
      continue;
    }
    if (s.compare(at, 3, "\x1b_G") != 0) return fail("unexpected byte");
    const std::size_t end = s.find("\x1b\\", at);
    if (end == std::string_view::npos) return fail("no ST");
    const std::string_view body = s.substr(at + 3, end - at - 3);
    if (body.find('\x1b') != std::string_view::npos) return fail("ESC inside a command");
    const std::size_t semi = body.find(';');
    const auto keys = Keys(body.substr(0, semi), ',');
    const std::string_view payload =
        semi == std::string_view::npos ? std::string_view{} : body.substr(semi + 1);
    at = end + 2;
    const auto m = keys.find("m");
    if (!in_image && keys.count("a") && keys.at("a") == "d") {
      k.deleted.push_back(keys.count("i") ? keys.at("i") : "");
      k.order.push_back("delete " + k.deleted.back());
      continue;
    }
    if (!in_image) {
      KittyStream::Image image;
      image.keys = keys;
      image.cursor_row = row;
      image.cursor_column = column;
      k.images.push_back(image);
      k.order.push_back("image " + (keys.count("i") ? keys.at("i") : std::string()));
      data.clear();
      in_image = true;
    } else {
      k.images.back().more_keys.push_back(keys);
    }
    k.images.back().chunk_sizes.push_back(payload.size());
    data += payload;
    if (m == keys.end() || m->second == "0") {
      in_image = false;
      std::string error;
      const std::string png = DecodeBase64(data, error);
      if (!error.empty()) return fail(error);
      k.images.back().picture = DecodePng(png);
      if (!k.images.back().picture.error.empty()) return fail(k.images.back().picture.error);
    }
  }
  if (in_image) return fail("image not finished");
  return k;
}

InlineImage ReadInlineImage(std::string_view s) {
  InlineImage img;
  std::size_t at = 0;
  if (!CursorMove(s, at, img.cursor_row, img.cursor_column)) {
    img.error = "no cursor move first";
    return img;
  }
  constexpr std::string_view kStart = "\x1b]1337;File=";
  if (s.compare(at, kStart.size(), kStart) != 0) {
    img.error = "no OSC 1337 File=";
    return img;
  }
  at += kStart.size();
  const std::size_t colon = s.find(':', at);
  std::size_t end = s.find('\a', at);
  std::size_t after = end + 1;
  if (end == std::string_view::npos) {
    end = s.find("\x1b\\", at);
    after = end + 2;
  }
  if (colon == std::string_view::npos || end == std::string_view::npos || colon > end) {
    img.error = "not terminated";
    return img;
  }
  if (after != s.size()) {
    img.error = "bytes after the image";
    return img;
  }
  img.arguments = Keys(s.substr(at, colon - at), ';');
  std::string error;
  const std::string png = DecodeBase64(s.substr(colon + 1, end - colon - 1), error);
  if (!error.empty()) {
    img.error = error;
    return img;
  }
  img.png_size = png.size();
  img.picture = DecodePng(png);
  img.error = img.picture.error;
  return img;
}

std::string Unwrap(std::string_view s, std::string& error) {
  std::string out;
  std::size_t at = 0;
  constexpr std::string_view kStart = "\x1bPtmux;";
  while (at < s.size()) {
    if (s.compare(at, kStart.size(), kStart) != 0) {
      out += s[at++];  // outside the wrapping: for tmux itself
      continue;
    }
    at += kStart.size();
    for (;;) {
      if (at + 1 >= s.size()) {
        error = "unterminated passthrough";
        return out;
      }
      if (s[at] == '\x1b' && s[at + 1] == '\x1b') {
        out += '\x1b';
        at += 2;
      } else if (s[at] == '\x1b' && s[at + 1] == '\\') {
        at += 2;
        break;
      } else if (s[at] == '\x1b') {
        error = "lone ESC in passthrough";
        return out;
      } else {
        out += s[at++];
      }
    }
  }
  return out;
}

}  // namespace termtest
