// The real Karvelo binary in a terminal: a teacher's directory, a floppy
// mapped as drive A:, keys and clicks as a person's terminal sends them.
#include <signal.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/harness.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"

namespace {

namespace fs = std::filesystem;
using e2e::Button;
using e2e::Key;
using e2e::Session;

std::string Records(int n, int seed) {
  std::string out;
  for (int i = 0; i < n; ++i)
    for (int b = 0; b < 84; ++b) out += static_cast<char>((seed * 131 + i * 7 + b * 3) & 0xFF);
  return out;
}

using testsupport::ReadBytes;
using testsupport::WriteBytes;

class KarveloE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(teacher_);
    fs::create_directories(floppy_);
  }

  std::unique_ptr<Session> Start(std::vector<std::string> params) {
    params.insert(params.begin(), KARVELO_PATH);
    e2e::SessionOptions o;
    o.working_directory = teacher_;
    o.env = {{"KVALIKS_DRIVE_A", floppy_.string()},
             {"KVALIKS_DRIVE_B", teacher_.string()},
             {"KVALIKS_DRIVE_C", (root_ / "c").string()}};
    return std::make_unique<Session>(params, o);
  }
  // The main screen is complete once the hint on row 25 has arrived.
  static bool MainScreen(Session& s) { return s.WaitForTextAt(7, 25, "Для выхода из утилиты"); }
  static void ExpectEndedRestored(Session& s) {
    auto exit = s.WaitExit();
    ASSERT_TRUE(exit && exit->exited) << s.Dump();
    EXPECT_EQ(exit->code, 0);
    e2e::TerminalState t = s.State();
    EXPECT_FALSE(t.alternate_screen);
    EXPECT_TRUE(t.canonical);
    EXPECT_TRUE(t.cursor_visible);
    EXPECT_EQ(t.mouse_mode, 0);
  }
  void PathFile(const std::string& contents) { WriteBytes(teacher_ / "dozorn.pth", contents); }

  testsupport::ScratchDir scratch_{"karvelo-e2e"};
  fs::path root_ = scratch_.path(), teacher_ = root_ / "teacher", floppy_ = root_ / "floppy";
};

TEST_F(KarveloE2E, HelpScreenForNoneAndTwoParameters) {
  for (auto params : {std::vector<std::string>{}, std::vector<std::string>{"a:", "b:"}}) {
    auto s = Start(params);
    ASSERT_TRUE(s->WaitForTextAt(15, 23, "ДЛЯ ВЫХОДА НАЖМИТЕ ЛЮБУЮ КЛАВИШУ")) << s->Dump();
    EXPECT_EQ(s->Text(7, 3, 50), "Программа копирования результатов  тестирования из");
    EXPECT_EQ(s->Cell(15, 23).ink, 231);  // white
    EXPECT_EQ(s->Cell(7, 3).ink, 145);    // light grey
    s->Press(Key::kEnter);
    ExpectEndedRestored(*s);
    EXPECT_FALSE(fs::exists(teacher_ / "prohod.out"));
  }
}

TEST_F(KarveloE2E, CollectsTwoFloppiesThenEnds) {
  PathFile("x\r\n\r\n");
  WriteBytes(teacher_ / "prohod.out", Records(10, 1));
  WriteBytes(floppy_ / "prohod.out", Records(3, 2));
  auto s = Start({"a:\\"});  // a parameter ending in a backslash
  ASSERT_TRUE(MainScreen(*s)) << s->Dump();
  EXPECT_EQ(s->Text(22, 5, 12), " Копировать ");
  EXPECT_EQ(s->Cell(22, 5).paper, 145);  // the current button on light grey
  s->Press(Key::kEnter);
  // The floppy's file is gone once the progress line is wiped again.
  ASSERT_TRUE(s->WaitUntil([&] { return !fs::exists(floppy_ / "prohod.out"); })) << s->Dump();
  EXPECT_EQ(ReadBytes(teacher_ / "prohod.out"), Records(10, 1) + Records(3, 2));

  // The next floppy: 200 bytes, two whole records; a click on the current
  // button is Enter.
  WriteBytes(floppy_ / "prohod.out", Records(2, 3) + std::string(32, 'z'));
  s->Click(25, 5);
  ASSERT_TRUE(s->WaitUntil([&] { return !fs::exists(floppy_ / "prohod.out"); })) << s->Dump();
  EXPECT_EQ(ReadBytes(teacher_ / "prohod.out"), Records(10, 1) + Records(3, 2) + Records(2, 3));

  // The same floppy again: nothing there to read.
  s->Press(Key::kEnter);
  ASSERT_TRUE(s->WaitForTextAt(10, 5, " Файл a:\\\\prohod.out не может быть прочитан !"))
      << s->Dump();
  EXPECT_TRUE(s->WaitForText("ДЛЯ ПРОДОЛЖЕНИЯ НАЖМИТЕ ЛЮБУЮ КЛАВИШУ."));
  s->Press(Key::kEnter);
  ASSERT_TRUE(s->WaitForTextAt(22, 5, " Копировать ")) << s->Dump();

  // Esc only selects " Конец работы "; a right click is Esc too.
  s->Press(Key::kEsc);
  ASSERT_TRUE(s->WaitUntil([&] { return s->Cell(44, 5).paper == 145; })) << s->Dump();
  s->Press(Key::kLeft);
  ASSERT_TRUE(s->WaitUntil([&] { return s->Cell(22, 5).paper == 145; })) << s->Dump();
  s->Click(40, 12, Button::kRight);
  ASSERT_TRUE(s->WaitUntil([&] { return s->Cell(44, 5).paper == 145; })) << s->Dump();
  EXPECT_TRUE(s->Running());
  s->Click(50, 5);  // a click on the current button ends the work
  ExpectEndedRestored(*s);
}

TEST_F(KarveloE2E, MissingPathFileWarnsAndCreatesTheCentralFileHere) {
  auto s = Start({"a:"});
  ASSERT_TRUE(s->WaitForTextAt(7, 16, "        Файл prohod.out будет открыт в текущем каталоге !"))
      << s->Dump();
  EXPECT_EQ(s->Text(7, 15, 67),
            " Не найден путь к файлу prohod.out, указываемый в файле dozorn.pth ");
  EXPECT_EQ(s->Cell(7, 15).ink, 203);  // light red
  EXPECT_TRUE(fs::exists(teacher_ / "prohod.out"));
  s->Press(Key::kRight);
  s->Press(Key::kEnter);
  ExpectEndedRestored(*s);
}

TEST_F(KarveloE2E, WriteProtectedFloppyAppendsAndSaysItCannotDelete) {
  PathFile("one line only\r\n");
  WriteBytes(floppy_ / "prohod.out", Records(3, 4));
  fs::permissions(floppy_, fs::perms::owner_read | fs::perms::owner_exec);
  auto s = Start({"a:"});
  ASSERT_TRUE(MainScreen(*s)) << s->Dump();
  EXPECT_FALSE(s->Contains("Не найден путь"));
  s->Press(Key::kEnter);
  ASSERT_TRUE(s->WaitForTextAt(20, 5, " Файл a:\\prohod.out не может быть удален !")) << s->Dump();
  s->Press(Key::kEnter);
  // The message wiped whole, so that the second one cannot be the first.
  ASSERT_TRUE(s->WaitUntil([&] {
    return s->Text(22, 5, 12) == " Копировать " && !s->Contains("не может быть удален");
  })) << s->Dump();
  s->Press(Key::kEnter);  // a second transfer appends the same records again
  ASSERT_TRUE(s->WaitForText("не может быть удален")) << s->Dump();
  s->Press(Key::kEnter);
  ASSERT_TRUE(s->WaitForTextAt(22, 5, " Копировать ")) << s->Dump();
  s->Press(Key::kEsc);
  s->Press(Key::kEnter);
  ExpectEndedRestored(*s);
  EXPECT_EQ(ReadBytes(teacher_ / "prohod.out"), Records(3, 4) + Records(3, 4));
  EXPECT_TRUE(fs::exists(floppy_ / "prohod.out"));
}

TEST_F(KarveloE2E, CentralFileNamedAsTheFloppyIsRefused) {
  PathFile("x\r\n\r\n");
  WriteBytes(teacher_ / "prohod.out", Records(5, 5));
  auto s = Start({"B:\\"});  // drive B: is the teacher's directory
  ASSERT_TRUE(MainScreen(*s)) << s->Dump();
  s->Press(Key::kEnter);
  ASSERT_TRUE(s->WaitForText("не может быть прочитан")) << s->Dump();
  s->Press(Key::kEnter);
  ASSERT_TRUE(s->WaitForTextAt(22, 5, " Копировать ")) << s->Dump();
  s->Press(Key::kEsc);
  s->Press(Key::kEnter);
  ExpectEndedRestored(*s);
  EXPECT_EQ(ReadBytes(teacher_ / "prohod.out"), Records(5, 5));
}

TEST_F(KarveloE2E, CentralFileThatCannotBeCreated) {
  PathFile("x\r\nc:\\no\\such\\dir\r\n");
  auto s = Start({"a:"});
  ASSERT_TRUE(s->WaitForTextAt(3, 19, "       ДЛЯ ВЫХОДА НАЖМИТЕ ЛЮБУЮ КЛАВИШУ.")) << s->Dump();
  EXPECT_TRUE(s->Contains("Файл c:\\no\\such\\dir\\prohod.out не может быть открыт !"));
  s->Press(Key::kEnter);
  ExpectEndedRestored(*s);
}

TEST_F(KarveloE2E, SigtermAtTheMenuEndsWithTheTerminalBack) {
  PathFile("x\r\n\r\n");
  auto s = Start({"a:"});
  ASSERT_TRUE(MainScreen(*s)) << s->Dump();
  s->Signal(SIGTERM);
  auto exit = s->WaitExit();
  ASSERT_TRUE(exit && exit->exited) << s->Dump();
  EXPECT_EQ(exit->code, 128 + SIGTERM);
  EXPECT_FALSE(s->State().alternate_screen);
  EXPECT_TRUE(s->State().canonical);
}

// Karvelo shows no graphics, so it loads no image library: at its menu no
// PNG library (nor SDL, nor zlib through them) is mapped into it.
TEST_F(KarveloE2E, AtItsMenuNoImageLibraryIsLoaded) {
  PathFile("x\r\n\r\n");
  auto s = Start({"a:"});
  ASSERT_TRUE(MainScreen(*s)) << s->Dump();
  const std::string maps = ReadBytes(fs::path("/proc") / std::to_string(s->Pid()) / "maps");
  ASSERT_NE(maps.find("libncursesw"), std::string::npos) << "the maps of Karvelo itself";
  for (const char* library : {"libpng", "libz.so", "libSDL2"})
    EXPECT_EQ(maps.find(library), std::string::npos) << library << " in\n" << maps;
  s->Signal(SIGTERM);
  auto exit = s->WaitExit();
  ASSERT_TRUE(exit && exit->exited) << s->Dump();
}

}  // namespace

namespace {

// After the screen is given back, the run's word on standard output: the
// floppies and records collected, where the central file is, and which
// floppy kept its file. Nothing when nothing was collected.
TEST(KarveloWordAtTheEnd, SaysWhatWasCollectedAndWhatWasKept) {
  testsupport::ScratchDir scratch{"karvelo-word"};
  const fs::path teacher = scratch.path() / "teacher", floppy = scratch.path() / "floppy";
  fs::create_directories(teacher);
  fs::create_directories(floppy);
  WriteBytes(teacher / "dozorn.pth", "x\r\n\r\n");
  const fs::path out = scratch.path() / "stdout";
  auto start = [&] {
    e2e::SessionOptions o;
    o.working_directory = teacher;
    o.stdout_file = out;
    o.env = {{"KVALIKS_DRIVE_A", floppy.string()},
             {"KVALIKS_DRIVE_C", (scratch.path() / "c").string()}};
    auto s = std::make_unique<Session>(std::vector<std::string>{KARVELO_PATH, "a:"}, o);
    EXPECT_TRUE(s->WaitForTextAt(7, 25, "Для выхода из утилиты")) << s->Dump();
    return s;
  };
  auto end = [](Session& s) {
    s.Press(Key::kEsc);
    s.Press(Key::kEnter);
    auto exit = s.WaitExit();
    ASSERT_TRUE(exit && exit->exited && exit->code == 0) << s.Dump();
  };
  auto transfer = [](Session& s, const char* message) {
    s.Press(Key::kEnter);
    if (message) {
      ASSERT_TRUE(s.WaitForText(message)) << s.Dump();
      s.Press(Key::kEnter);
      ASSERT_TRUE(s.WaitForTextAt(22, 5, " Копировать ")) << s.Dump();
    } else {
      ASSERT_TRUE(s.WaitUntil([&] { return s.Text(1, 2, 3) == "▒▒▒"; })) << s.Dump();
    }
  };

  // Nothing collected (no file on the floppy): no word at all.
  {
    auto s = start();
    transfer(*s, "не может быть прочитан");
    end(*s);
    EXPECT_EQ(ReadBytes(out), "");
  }
  // Two floppies, one with nothing on it, one write-protected.
  auto s = start();
  WriteBytes(floppy / "prohod.out", Records(3, 2));
  transfer(*s, nullptr);
  transfer(*s, "не может быть прочитан");
  WriteBytes(floppy / "prohod.out", Records(4, 3));
  fs::permissions(floppy, fs::perms::owner_read | fs::perms::owner_exec);
  transfer(*s, "не может быть удален");
  fs::permissions(floppy, fs::perms::owner_all);
  end(*s);
  EXPECT_EQ(ReadBytes(out),
            "Karvelo: собрано дискет: 2, записей: 7.\n"
            "Центральный файл результатов: " +
                (teacher / "prohod.out").string() +
                "\n"
                "Скопирован, но не удалён (при повторном сборе его записи добавятся ещё раз): " +
                (floppy / "prohod.out").string() + "\n");
}

}  // namespace
