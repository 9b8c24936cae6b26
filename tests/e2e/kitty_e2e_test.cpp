// The installer in a terminal that speaks the kitty graphics protocol: the
// pseudo-terminal answers the protocol's query as kitty does (libvterm does
// the rest and shows no images), so the opening picture must arrive as kitty
// frames, and the image must be deleted when the text screen comes back.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/support/files.h"
#include "tests/support/image_stream_reader.h"
#include "tests/support/scratch.h"

namespace {

namespace fs = std::filesystem;
using e2e::Key;
using e2e::Session;

// The kitty commands (ESC _ G ... ESC \) of the program's output that show
// or delete images, in order, without the bytes between them (nor the query).
std::string KittyCommands(const std::string& output) {
  std::string out;
  for (std::size_t at = output.find("\x1b_G"); at != std::string::npos;
       at = output.find("\x1b_G", at)) {
    const std::size_t end = output.find("\x1b\\", at);
    if (end == std::string::npos) break;
    const std::string command = output.substr(at, end + 2 - at);
    if (command.find("a=q") == std::string::npos) out += command;
    at = end + 2;
  }
  return out;
}

TEST(KittyE2E, TheOpeningPictureComesAsKittyFramesAndGoesWithTheText) {
  testsupport::ScratchDir scratch{"kitty-e2e"};
  const fs::path dist = scratch.path() / "dist", c = scratch.path() / "c";
  fs::create_directories(c);
  fs::copy(INSTALLER_DISTRIBUTION, dist, fs::copy_options::recursive);
  fs::remove(dist / ".complete");
  e2e::SessionOptions o;
  o.working_directory = dist;
  // Not inside a multiplexer, whatever the test runs in.
  o.env = {{"KVALIKS_DRIVE_C", c.string()}, {"TMUX", ""}, {"STY", ""}};
  o.kitty_graphics = true;
  Session s({INSTALLER_PATH}, o);

  // The picture: frames follow as it is drawn (the first is the blank page)
  // until one shows its sky, hills, road and sun.
  auto colours = [](const termtest::Picture& p) {
    return std::set<std::uint32_t>(p.pixels.begin(), p.pixels.end()).size();
  };
  termtest::KittyStream shown;
  ASSERT_TRUE(s.WaitUntil([&] {
    shown = termtest::ReadKitty(KittyCommands(s.Output()));
    return shown.error.empty() && !shown.images.empty() &&
           colours(shown.images.back().picture) >= 6;
  })) << shown.error;
  for (const auto& image : shown.images) {
    EXPECT_EQ(image.keys.at("a"), "T");
    EXPECT_EQ(image.keys.at("C"), "1");
    // No cell size from this terminal: the largest 4:3 picture in the
    // page's own 640 x 350 pixels, sent at the size it is shown.
    EXPECT_EQ(image.picture.width, 466);
    EXPECT_EQ(image.picture.height, 350);
  }

  // A key ends the picture; the text screen comes back and the image goes.
  bool text = false;
  for (int attempt = 0; attempt < 5 && !text; ++attempt) {
    s.Press(Key::kTab);
    text = s.WaitForTextAt(32, 5, " ПРЕДУПРЕЖДЕНИЕ ", e2e::Ms(1500));
  }
  ASSERT_TRUE(text) << s.Dump();
  const auto all = termtest::ReadKitty(KittyCommands(s.Output()));
  ASSERT_EQ(all.error, "");
  ASSERT_FALSE(all.order.empty());
  const std::string last_image_id = all.images.back().keys.at("i");
  std::size_t last_image = 0;
  for (std::size_t i = 0; i < all.order.size(); ++i)
    if (all.order[i].starts_with("image ")) last_image = i;
  bool deleted = false;
  for (std::size_t i = last_image + 1; i < all.order.size(); ++i)
    deleted |= all.order[i] == "delete " + last_image_id;
  EXPECT_TRUE(deleted) << "the image outlives cleared text unless deleted";

  s.Press(Key::kEsc);
  const auto exit = s.WaitExit();
  ASSERT_TRUE(exit && exit->exited) << s.Dump();
  EXPECT_EQ(exit->code, 0);
  EXPECT_TRUE(fs::is_empty(c));
}

}  // namespace
