/*
 * Serves a page by rows whether it is a complete image or planes, and offers a complete image as
 * PictureRows. In PageRows a null image_ selects the planes: image rows are pointers straight into
 * the pixels, while plane rows are read into rows_, which holds the latest range for reuse. The
 * source is kept by pointer and must outlive the PageRows. PictureInto goes the other way and
 * collects the rows of a PictureRows into an image.
 */
#include "platform/display/terminal/graphics_page_rows.h"

#include <algorithm>

namespace pc::term {

PageRows::PageRows(const PageImage& image)
    : image_(&image), width_(image.width), height_(image.height) {}

PageRows::PageRows(const PlanarPage& page)
    : planes_(&page), width_(page.width), height_(page.height) {}

bool PageRows::Usable() const {
  if (width_ <= 0 || height_ <= 0) return false;
  if (image_ == nullptr) return true;
  // Dividing avoids an overflowing product. At 640 x 350, 224000 pixels give 350 and pass, while
  // 223999 give 349 and fail.
  return image_->pixels.size() / static_cast<std::size_t>(width_) >=
         static_cast<std::size_t>(height_);
}

// Returns null for a range outside the page. With planes, the pointer holds only until the next
// call, which may move or reallocate rows_.
const std::uint8_t* PageRows::Rows(int first, int count) {
  if (!Usable() || first < 0 || count <= 0 || count > height_ - first) return nullptr;
  const auto width = static_cast<std::size_t>(width_);
  if (image_ != nullptr) return image_->pixels.data() + static_cast<std::size_t>(first) * width;
  if (!rows_.empty() && first >= rows_first_ && first + count <= rows_first_ + rows_count_)
    return rows_.data() + static_cast<std::size_t>(first - rows_first_) * width;
  // Rows read before that are wanted again (the scalers go down the page,
  // a row or two at a time) move to the front; only the others are read.
  int kept = 0;
  // With rows 10 and 11 held and 11 and 12 wanted, kept is 1: row 11 moves to the front and only
  // row 12 is read.
  if (!rows_.empty() && first >= rows_first_ && first < rows_first_ + rows_count_) {
    kept = std::min(count, rows_first_ + rows_count_ - first);
    std::copy_n(rows_.begin() + static_cast<std::ptrdiff_t>(first - rows_first_) * width_,
                static_cast<std::ptrdiff_t>(kept) * width_, rows_.begin());
  }
  // Resizing has to follow the move, since shrinking first could cut off rows that are still
  // wanted.
  rows_.resize(static_cast<std::size_t>(count) * width);
  planes_->ReadRows(first + kept, count - kept,
                    std::span(rows_).subspan(static_cast<std::size_t>(kept) * width));
  rows_first_ = first;
  rows_count_ = count;
  return rows_.data();
}

void PageRows::ReadInto(PageImage& out) const {
  if (image_ != nullptr)
    out = *image_;
  else
    planes_->ReadInto(out);
}

const PageImage& PageRows::Image() {
  if (image_ != nullptr) return *image_;
  // The planes are read once and the result is kept, so later calls return that same image.
  if (read_.pixels.empty()) read_ = planes_->Read();
  return read_;
}

ImageRows::ImageRows(const PageImage& image) : image_(image) {
  const bool whole = image.width > 0 && image.height > 0 &&
                     image.pixels.size() / static_cast<std::size_t>(image.width) >=
                         static_cast<std::size_t>(image.height);
  // The size is taken over only when the pixels cover it, which keeps callers that stay within
  // Width() and Height() inside the buffer.
  if (whole) {
    width_ = image.width;
    height_ = image.height;
  }
}

// y is not checked here: it must lie within the height, and out must hold a full row.
void ImageRows::Row(int y, std::span<std::uint8_t> out) {
  const auto width = static_cast<std::size_t>(width_);
  const auto from =
      image_.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * width);
  std::copy(from, from + static_cast<std::ptrdiff_t>(width), out.begin());
}

void PictureInto(PictureRows& rows, PageImage& out) {
  out.width = rows.Width();
  out.height = rows.Height();
  const auto width = static_cast<std::size_t>(out.width);
  out.pixels.resize(width * static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height; ++y)
    rows.Row(y, std::span(out.pixels).subspan(static_cast<std::size_t>(y) * width, width));
}

}  // namespace pc::term
