// Pictures made from the text form with the picture compiler, loaded with
// LoadPicture on page 0 of a fresh machine in graphics mode 1 (the toolkit
// started, the stroked fonts at hand, the clock virtual). A reference drawing
// made with the platform's own calls on page 1 tells what page 0 must show.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/picture.h"
#include "graphics/toolkit.h"
#include "platform/dos/clock.h"
#include "tests/support/files.h"
#include "tests/unit/platform/graph/fixture.h"
#include "tools/picture/picture_text.h"

namespace picturetest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Compile(std::string_view source) {
  const pictext::CompileResult r = pictext::CompilePicture(source);
  EXPECT_TRUE(r.ok) << "line " << r.line << ": " << r.error;
  return r.bytes;
}

class PictureTest : public graphtest::GraphTest {
 protected:
  void SetUp() override {
    graphtest::GraphTest::SetUp();
    pc::UseVirtualClock(10, 0, 0);
    for (const char* font : {"Litt.Chr", "Sans.Chr", "Tscr.Chr"}) CopyFont(font);
    gfx::InitToolkit();
  }

  void WriteFile(const std::string& name, const Bytes& bytes) {
    testsupport::WriteBytes(Dir() / name, bytes);
  }

  // Writes the bytes as p.pic, opens it as the installer does and loads it at
  // (x, y) on the drawing page.
  std::int16_t LoadBytes(const Bytes& bytes, std::int16_t x = 0, std::int16_t y = 0) {
    WriteFile("p.pic", bytes);
    pc::RecordFile file;
    gfx::OpenWithRetry(file, pc::ShortString("p.pic"));
    EXPECT_TRUE(file.IsOpen());
    const std::int16_t result = gfx::LoadPicture(file, x, y);
    EXPECT_TRUE(file.IsOpen()) << "LoadPicture leaves the file open";
    file.Close();
    return result;
  }
  std::int16_t Load(std::string_view source, std::int16_t x = 0, std::int16_t y = 0) {
    return LoadBytes(Compile(source), x, y);
  }

  // Draws with the platform's calls on page 1 and gives the drawing page back.
  static void Reference(const std::function<void()>& draw) {
    pc::SetActivePage(1);
    draw();
    pc::SetActivePage(0);
  }
  static bool PagesEqual() { return pc::ReadPageImage(0).pixels == pc::ReadPageImage(1).pixels; }
  static int InkOnPage(int page) {
    int n = 0;
    for (std::uint8_t p : pc::ReadPageImage(page).pixels) n += p != 0;
    return n;
  }
};

}  // namespace picturetest
