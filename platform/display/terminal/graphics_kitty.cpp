#include "platform/display/terminal/graphics_kitty.h"

#include <string_view>

#include "platform/display/terminal/graphics_base64.h"
#include "platform/display/terminal/graphics_sharp.h"
#include "platform/display/terminal/tty_passthrough.h"

namespace pc::term {

namespace {

void AppendNumber(std::string& out, long long n) {
  out += std::to_string(n);
}

void AppendDelete(std::uint32_t id, Multiplexer wrap, std::string& out) {
  std::string d = "\x1b_Ga=d,d=I,i=";
  AppendNumber(d, id);
  d += ",q=2\x1b\\";
  AppendWrapped(wrap, d, out);
}

}  // namespace

std::string KittyDeleteBytes(Multiplexer wrap) {
  std::string out;
  for (std::uint32_t id : kKittyImageIds) AppendDelete(id, wrap, out);
  return out;
}

std::uint32_t KittyEncoder::ShownId() const {
  return shown_ < 0 ? 0 : kKittyImageIds[static_cast<std::size_t>(shown_)];
}

std::string KittyEncoder::Frame(const PageImage& page, const std::array<Rgb, 16>& palette,
                                const ImagePlan& plan, Multiplexer wrap, bool changed_only) {
  PageRows rows(page);
  return Frame(rows, palette, plan, wrap, changed_only);
}

std::string KittyEncoder::Frame(PageRows& page, const std::array<Rgb, 16>& palette,
                                const ImagePlan& plan, Multiplexer wrap, bool changed_only) {
  PlannedRows picture(page, palette, plan);
  const std::string& png = png_.Write(picture, picture.Colours());
  if (png.empty()) return {};
  // The same PNG is the same picture at the same size: the cursor move and
  // the keys come from the plan, which otherwise changes only with what
  // invalidates the screen (changed_only is false then).
  if (changed_only && shown_ >= 0 && png == shown_png_) return {};
  shown_png_ = png;

  const int next = shown_ == 0 ? 1 : 0;
  const std::uint32_t id = kKittyImageIds[static_cast<std::size_t>(next)];
  // A chunk's text is the base64 of this many bytes of the PNG.
  static_assert(kKittyChunk % 4 == 0);
  constexpr std::size_t kChunkBytes = kKittyChunk / 4 * 3;
  std::string frame;
  const std::size_t chunks = (png.size() + kChunkBytes - 1) / kChunkBytes;
  frame.reserve(Base64Length(png.size()) + 32 * chunks + 160);
  // The cursor to the image's cell: the picture is drawn from there.
  frame = "\x1b[" + std::to_string(plan.row + 1) + ';' + std::to_string(plan.column + 1) + 'H';
  std::string_view rest = png;
  bool first = true;
  while (first || !rest.empty()) {
    const std::string_view chunk = rest.substr(0, kChunkBytes);
    rest.remove_prefix(chunk.size());
    frame += "\x1b_G";
    if (first) {
      frame += "a=T,t=d,f=100,i=";
      AppendNumber(frame, id);
      frame += ",C=1";
      if (plan.x_offset > 0) frame += ",X=" + std::to_string(plan.x_offset);
      if (plan.y_offset > 0) frame += ",Y=" + std::to_string(plan.y_offset);
      if (plan.columns > 0) frame += ",c=" + std::to_string(plan.columns);
      if (plan.rows > 0) frame += ",r=" + std::to_string(plan.rows);
      frame += ',';
    }
    frame += "q=2,m=";
    frame += rest.empty() ? '0' : '1';
    frame += ';';
    AppendBase64(chunk, frame);
    frame += "\x1b\\";
    first = false;
  }
  if (shown_ >= 0)
    AppendDelete(kKittyImageIds[static_cast<std::size_t>(shown_)], Multiplexer::kNone, frame);
  shown_ = next;
  if (wrap == Multiplexer::kNone) return frame;
  std::string wrapped;
  AppendWrapped(wrap, frame, wrapped);
  return wrapped;
}

}  // namespace pc::term
