// The DOS text line reader over arbitrary bytes: the lines that TextFile
// reads from a file, and those the splitter gives when the bytes come in
// pieces of every size, must both equal the lines of a plain reference
// reading; every line holds at most 255 characters and no LF.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/files.h"
#include "platform/dos/text_lines.h"
#include "platform/machine.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"

namespace {

using Lines = std::vector<std::string>;

// The text up to Ctrl-Z, cut at each LF; a CR before the LF belongs to the
// line end; a last piece without LF is a line unless empty; 255 characters kept.
Lines Reference(std::string_view text) {
  text = text.substr(0, text.find('\x1A'));
  Lines lines;
  while (!text.empty()) {
    std::size_t lf = text.find('\n');
    std::string_view piece = text.substr(0, lf);
    if (lf != std::string_view::npos && !piece.empty() && piece.back() == '\r')
      piece.remove_suffix(1);
    lines.emplace_back(piece.substr(0, 255));
    text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
  }
  return lines;
}

Lines SplitInPieces(std::span<const std::uint8_t> data, std::size_t piece) {
  pc::dosfs::LineSplitter splitter;
  Lines lines;
  for (std::size_t start = 0; start < data.size(); start += piece) {
    auto chunk = data.subspan(start, std::min(piece, data.size() - start));
    std::size_t pos = 0;
    while (pos < chunk.size()) {
      auto event = splitter.Scan(chunk, pos);
      if (event == pc::dosfs::LineSplitter::Event::kLine) {
        lines.emplace_back(splitter.line().bytes());
      } else if (event == pc::dosfs::LineSplitter::Event::kEnd) {
        if (!splitter.line().empty()) lines.emplace_back(splitter.line().bytes());
        return lines;
      }
    }
  }
  if (splitter.Finish()) {
    if (!splitter.line().empty()) lines.emplace_back(splitter.line().bytes());
  }
  return lines;
}

Lines ReadFile(std::span<const std::uint8_t> data) {
  static const testsupport::ScratchDir scratch("kvaliks-fuzz");
  const std::filesystem::path file = scratch.path() / "in.txt";
  testsupport::WriteBytes(file, data);

  pc::TextFile t;
  if (t.OpenRead(pc::ShortString::FromUtf8(file.string())) != pc::kDosOk) std::abort();
  Lines lines;
  while (!t.Eof()) {
    pc::ShortString line;
    if (t.ReadLine(line) != pc::kDosOk) std::abort();
    lines.emplace_back(line.bytes());
    if (lines.size() > data.size() + 1) std::abort();  // more lines than bytes: no progress
  }
  t.Close();
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pc::ResetMachine();
  std::span<const std::uint8_t> bytes(data, size);
  const Lines expected = Reference(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const auto& line : expected)
    if (line.size() > 255 || line.find('\n') != std::string::npos) std::abort();
  if (ReadFile(bytes) != expected) std::abort();
  for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{255},
                            std::size_t{256}, size + 1})
    if (SplitInPieces(bytes, piece) != expected) std::abort();
  return 0;
}
