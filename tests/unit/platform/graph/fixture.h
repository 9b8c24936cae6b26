// A fresh machine in graphics mode 1, working in a scratch directory that
// holds the driver marker; helpers that turn page regions into text pictures
// (one hex digit a pixel, '.' for colour 0) for small golden images.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/graph/graph.h"
#include "platform/machine.h"
#include "tests/support/env.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"

namespace graphtest {

inline std::filesystem::path FontDir() {
  return KVALIKS_FONT_DIR;
}

class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::ResetMachine();
    cwd_.emplace(dir_);
    if (WithDriver()) Touch("egavga.bgi");
    if (StartGraph()) {
      int driver = pc::kDetect, mode = 0;
      pc::InitGraph(driver, mode, pc::ShortString());
      ASSERT_EQ(pc::GraphResult(), pc::kGrOk);
    }
  }
  void TearDown() override { pc::ResetMachine(); }
  virtual bool WithDriver() const { return true; }
  virtual bool StartGraph() const { return true; }

  void Touch(const std::string& name, const std::string& contents = "marker") {
    testsupport::WriteBytes(dir_ / name, contents);
  }
  void CopyFont(const std::string& name, const std::string& as = "") {
    std::filesystem::copy_file(FontDir() / name, dir_ / (as.empty() ? name : as),
                               std::filesystem::copy_options::overwrite_existing);
  }
  const std::filesystem::path& Dir() const { return dir_; }

 private:
  testsupport::ScratchDir scratch_{"kvaliks-graph"};
  std::filesystem::path dir_ = scratch_.path();
  std::optional<testsupport::ScopedCwd> cwd_;
};

// Rows of the active page's region, '.' for 0 and a hex digit otherwise.
inline std::string Picture(int x, int y, int w, int h) {
  std::string out;
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      const int c = pc::GetPixel(x + col, y + row);
      out += c == 0 ? '.' : "0123456789ABCDEF"[c];
    }
    out += '\n';
  }
  return out;
}

// Number of pixels of a colour (or any non-zero colour for -1) in a region.
inline int CountPixels(int x, int y, int w, int h, int colour = -1) {
  int n = 0;
  for (int py = y; py < y + h; ++py)
    for (int px = x; px < x + w; ++px) {
      const int c = pc::GetPixel(px, py);
      n += colour < 0 ? c != 0 : c == colour;
    }
  return n;
}

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};
// The bounding box of non-zero pixels of the active page.
inline Box InkBox() {
  Box b;
  for (int y = 0; y <= pc::GetMaxY(); ++y)
    for (int x = 0; x <= pc::GetMaxX(); ++x)
      if (pc::GetPixel(x, y)) {
        b.left = std::min(b.left, x), b.right = std::max(b.right, x);
        b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
      }
  return b;
}

}  // namespace graphtest
