// Text files: CR LF written, CR LF or LF read, Ctrl-Z, long lines.
#include <signal.h>
#include <sys/resource.h>

#include <csignal>

#include <gtest/gtest.h>

#include "platform/dos/files.h"
#include "tests/unit/platform/dos/fixture.h"

namespace dos_test {
namespace {

using namespace pc;

// Every line of a file, read as a program reads it: while not Eof.
std::vector<std::string> ReadAll(const ShortString& dos_path) {
  TextFile t;
  EXPECT_EQ(t.OpenRead(dos_path), kDosOk);
  std::vector<std::string> lines;
  // Eof has to notice a Ctrl-Z or the end of the bytes before ReadLine is called, or one empty
  // line too many would be collected: "a\r\n" followed by Ctrl-Z must give just {"a"}.
  while (!t.Eof()) {
    ShortString line;
    EXPECT_EQ(t.ReadLine(line), kDosOk);
    // The raw CP866 bytes are kept, so a stray CR left in a line shows up in the comparison.
    lines.emplace_back(line.bytes());
    if (lines.size() > 100000) break;  // a reader that never ends
  }
  ShortString after;
  EXPECT_EQ(t.ReadLine(after), kDosOk);  // past the end: empty, no error
  EXPECT_TRUE(after.empty());
  EXPECT_EQ(t.Close(), kDosOk);
  return lines;
}

// The first list is taken by value, so the caller's a_lines stays intact for the second case that
// extends it.
std::vector<std::string> Plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class DosText : public DosFixture {};

TEST_F(DosText, WritesCrLfAndNoEndMark) {
  TextFile t;
  ASSERT_EQ(t.Create(Dos("dozorn.pth")), kDosOk);
  EXPECT_EQ(t.WriteLine("c:\\TEST_USR"_cp), kDosOk);
  // Write adds no line end, so this text and the next WriteLine form one line of the file.
  EXPECT_EQ(t.Write("c:\\TEST_USR"_cp), kDosOk);
  EXPECT_EQ(t.WriteLine("\\TestOut"_cp), kDosOk);
  EXPECT_EQ(t.WriteLine("Результаты"_cp), kDosOk);
  ShortString line;
  // Reading is refused while the file is open for writing, and the byte comparison below shows
  // that the attempt disturbs nothing already written.
  EXPECT_EQ(t.ReadLine(line), kDosFileNotOpenForInput);
  EXPECT_EQ(t.Close(), kDosOk);
  EXPECT_EQ(ReadBytes(root_ / "dozorn.pth"), "c:\\TEST_USR\r\nc:\\TEST_USR\\TestOut\r\n" +
                                                 std::string("Результаты"_cp.bytes()) + "\r\n");
}

TEST_F(DosText, ReadsLines) {
  // With 4095 characters before it, the CR is byte 4096 and its LF opens the next read, while the
  // reader is still skipping what did not fit in 255.
  const std::string x300(300, 'x'), x255(255, 'x'), y4095(4095, 'y');
  std::string a2047;
  for (int i = 0; i < 2047; ++i) a2047 += "a\n";
  const std::vector<std::string> a_lines(2047, "a");
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  };
  // Literals are split after \x1A where a hex digit follows, because the escape would swallow it:
  // "\x1Ac" is read as one number, 0x1AC. In the lone CR case only the CR directly before the LF
  // belongs to the line end; the earlier ones stay in the line.
  const Case cases[] = {
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"LF", "a\nb\n", {"a", "b"}},
      {"no line end at the end", "a\r\nb", {"a", "b"}},
      {"empty lines", "\r\n\n\r\nb\r\n", {"", "", "", "b"}},
      {"lone CR is a character", "a\rb\r\r\n", {"a\rb\r"}},
      {"CR at the very end", "a\r", {"a\r"}},
      {"Ctrl-Z ends the text",
       "a\r\nb\x1A"
       "c\r\nd\r\n",
       {"a", "b"}},
      {"Ctrl-Z after a line end", "a\r\n\x1A\r\nb\r\n", {"a"}},
      {"Ctrl-Z first",
       "\x1A"
       "abc\r\n",
       {}},
      {"empty file", "", {}},
      {"long line cut", x300 + "\r\nnext\r\n", {x255, "next"}},
      {"255 characters fit", x255 + "\r\n" + x255 + "\n", {x255, x255}},
      {"CR LF after 255 characters", x255 + "\r\nz", {x255, "z"}},
      {"Ctrl-Z in a skipped tail",
       x300 + "\x1A"
              "more\r\n",
       {x255}},
      {"CR LF across the read buffer", y4095 + "\r\nz\r\n", {std::string(255, 'y'), "z"}},
      // 2047 lines "a" fill 4094 bytes: the CR is the last byte of a read.
      {"CR LF split by a read", a2047 + "b\r\nc", Plus(a_lines, {"b", "c"})},
      {"lone CR split by a read", a2047 + "b\rc\n", Plus(a_lines, {"b\rc"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(root_ / "t.txt", c.bytes);
    EXPECT_EQ(ReadAll(Dos("t.txt")), c.lines);
  }
}

TEST_F(DosText, ManyLinesAcrossReadBuffers) {
  std::string bytes;
  std::vector<std::string> expected;
  for (int i = 0; i < 3000; ++i) {
    expected.push_back("line " + std::to_string(i) +
                       std::string(static_cast<std::size_t>(i % 7), '.'));
    bytes += expected.back() + (i % 2 ? "\r\n" : "\n");
  }
  WriteBytes(root_ / "many.txt", bytes);
  EXPECT_EQ(ReadAll(Dos("MANY.TXT")), expected);
}

// The collector reads line 2 of a path file that may have fewer lines.
TEST_F(DosText, ReadingPastTheEndGivesEmptyLinesWithoutError) {
  WriteBytes(root_ / "dozorn.pth", "c:\\TEST_USR\r\n");
  TextFile t;
  ASSERT_EQ(t.OpenRead(Dos("dozorn.pth")), kDosOk);
  ShortString first, second;
  EXPECT_EQ(t.ReadLine(first), kDosOk);
  EXPECT_EQ(t.ReadLine(second), kDosOk);
  EXPECT_EQ(first, "c:\\TEST_USR"_cp);
  EXPECT_TRUE(second.empty());
  EXPECT_TRUE(t.Eof());
  // The wrong mode and a closed file give different codes: this one while open for reading,
  // kDosFileNotOpen after Close.
  EXPECT_EQ(t.Write("x"_cp), kDosFileNotOpenForOutput);
  EXPECT_EQ(t.Close(), kDosOk);
  EXPECT_EQ(t.ReadLine(first), kDosFileNotOpen);
  EXPECT_EQ(t.OpenRead(Dos("missing.pth")), kDosFileNotFound);
}

// A failed write is returned when the buffer goes out and by everything
// after it; nothing more is written.
TEST_F(DosText, AFailedWriteIsReported) {
  TextFile t;
  ASSERT_EQ(t.Create(Dos("big.txt")), kDosOk);
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default SIGXFSZ ends the process; ignored, it lets the write beyond the limit fail with an
  // error that can be returned.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = old;
  // Only the soft limit is lowered, so the old value can be put back without privileges.
  limited.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  int first_failure = kDosOk;
  // Early lines may succeed because they only reach the buffer. Each takes 101 bytes with its CR
  // LF, so 100 of them make 10100 bytes, enough to force the buffer out past the limit.
  for (int i = 0; i < 100 && first_failure == kDosOk; ++i)
    first_failure = t.WriteLine(ShortString(std::string(99, 'w')));
  // Results are kept in variables and checked after the limit is restored, since it holds for the
  // whole process and would also hit test output sent to a file.
  int later = t.WriteLine("x"_cp);
  int closed = t.Close();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(first_failure, kDosDiskWriteError);
  EXPECT_EQ(later, kDosDiskWriteError);
  EXPECT_EQ(closed, kDosDiskWriteError);
  // Close lets the file go even when it returns an error.
  EXPECT_FALSE(t.IsOpen());
}

}  // namespace
}  // namespace dos_test
