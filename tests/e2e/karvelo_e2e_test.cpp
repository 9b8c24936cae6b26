// The real Karvelo binary in a terminal: a teacher's directory, a floppy
// mapped as drive A:, keys and clicks as a person's terminal sends them.
#include <signal.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/given_back.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/karvelo_sandbox.h"
#include "tests/support/files.h"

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

class KarveloE2E : public e2e::KarveloSandbox {
 protected:
  KarveloE2E() : KarveloSandbox("karvelo-e2e") {}

  // Karvelo with drive B: as the teacher's directory besides the sandbox's
  // drives.
  std::unique_ptr<Session> Start(std::vector<std::string> params) {
    params.insert(params.begin(), KARVELO_PATH);
    e2e::SessionOptions o = KarveloOptions();
    o.env.emplace_back("KVALIKS_DRIVE_B", Teacher().string());
    return std::make_unique<Session>(params, o);
  }
};

TEST_F(KarveloE2E, HelpScreenForNoneAndTwoParameters) {
  for (auto params : {std::vector<std::string>{}, std::vector<std::string>{"a:", "b:"}}) {
    auto s = Start(params);
    ASSERT_TRUE(s->WaitForTextAt(15, 23, "ДЛЯ ВЫХОДА НАЖМИТЕ ЛЮБУЮ КЛАВИШУ")) << s->Dump();
    EXPECT_EQ(s->Text(7, 3, 50), "Программа копирования результатов  тестирования из");
    EXPECT_EQ(s->Cell(15, 23).ink, 231);  // white
    EXPECT_EQ(s->Cell(7, 3).ink, 145);    // light grey
    s->Press(Key::kEnter);
    EXPECT_TRUE(e2e::EndedWithTheTerminalBack(*s, 0)) << s->Dump();
    EXPECT_FALSE(fs::exists(Teacher() / "prohod.out"));
  }
}

TEST_F(KarveloE2E, CollectsTwoFloppiesThenEnds) {
  WritePathFile("x\r\n\r\n");
  WriteBytes(Teacher() / "prohod.out", Records(10, 1));
  WriteBytes(Floppy() / "prohod.out", Records(3, 2));
  auto s = Start({"a:\\"});  // a parameter ending in a backslash
  ASSERT_TRUE(AtMenu(*s)) << s->Dump();
  EXPECT_EQ(s->Text(22, 5, 12), " Копировать ");
  EXPECT_EQ(s->Cell(22, 5).paper, 145);  // the current button on light grey
  s->Press(Key::kEnter);
  // The floppy's file is gone once the progress line is wiped again.
  ASSERT_TRUE(s->WaitUntil([&] { return !fs::exists(Floppy() / "prohod.out"); })) << s->Dump();
  EXPECT_EQ(ReadBytes(Teacher() / "prohod.out"), Records(10, 1) + Records(3, 2));

  // The next floppy: 200 bytes, two whole records; a click on the current
  // button is Enter.
  WriteBytes(Floppy() / "prohod.out", Records(2, 3) + std::string(32, 'z'));
  s->Click(25, 5);
  ASSERT_TRUE(s->WaitUntil([&] { return !fs::exists(Floppy() / "prohod.out"); })) << s->Dump();
  EXPECT_EQ(ReadBytes(Teacher() / "prohod.out"), Records(10, 1) + Records(3, 2) + Records(2, 3));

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
  EXPECT_TRUE(e2e::EndedWithTheTerminalBack(*s, 0)) << s->Dump();
}

TEST_F(KarveloE2E, MissingPathFileWarnsAndCreatesTheCentralFileHere) {
  auto s = Start({"a:"});
  ASSERT_TRUE(s->WaitForTextAt(7, 16, "        Файл prohod.out будет открыт в текущем каталоге !"))
      << s->Dump();
  EXPECT_EQ(s->Text(7, 15, 67),
            " Не найден путь к файлу prohod.out, указываемый в файле dozorn.pth ");
  EXPECT_EQ(s->Cell(7, 15).ink, 203);  // light red
  EXPECT_TRUE(fs::exists(Teacher() / "prohod.out"));
  s->Press(Key::kRight);
  s->Press(Key::kEnter);
  EXPECT_TRUE(e2e::EndedWithTheTerminalBack(*s, 0)) << s->Dump();
}

TEST_F(KarveloE2E, WriteProtectedFloppyAppendsAndSaysItCannotDelete) {
  WritePathFile("one line only\r\n");
  WriteBytes(Floppy() / "prohod.out", Records(3, 4));
  fs::permissions(Floppy(), fs::perms::owner_read | fs::perms::owner_exec);
  auto s = Start({"a:"});
  ASSERT_TRUE(AtMenu(*s)) << s->Dump();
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
  EXPECT_TRUE(e2e::EndedWithTheTerminalBack(*s, 0)) << s->Dump();
  EXPECT_EQ(ReadBytes(Teacher() / "prohod.out"), Records(3, 4) + Records(3, 4));
  EXPECT_TRUE(fs::exists(Floppy() / "prohod.out"));
}

TEST_F(KarveloE2E, CentralFileNamedAsTheFloppyIsRefused) {
  WritePathFile("x\r\n\r\n");
  WriteBytes(Teacher() / "prohod.out", Records(5, 5));
  auto s = Start({"B:\\"});  // drive B: is the teacher's directory
  ASSERT_TRUE(AtMenu(*s)) << s->Dump();
  s->Press(Key::kEnter);
  ASSERT_TRUE(s->WaitForText("не может быть прочитан")) << s->Dump();
  s->Press(Key::kEnter);
  ASSERT_TRUE(s->WaitForTextAt(22, 5, " Копировать ")) << s->Dump();
  s->Press(Key::kEsc);
  s->Press(Key::kEnter);
  EXPECT_TRUE(e2e::EndedWithTheTerminalBack(*s, 0)) << s->Dump();
  EXPECT_EQ(ReadBytes(Teacher() / "prohod.out"), Records(5, 5));
}

TEST_F(KarveloE2E, CentralFileThatCannotBeCreated) {
  WritePathFile("x\r\nc:\\no\\such\\dir\r\n");
  auto s = Start({"a:"});
  ASSERT_TRUE(s->WaitForTextAt(3, 19, "       ДЛЯ ВЫХОДА НАЖМИТЕ ЛЮБУЮ КЛАВИШУ.")) << s->Dump();
  EXPECT_TRUE(s->Contains("Файл c:\\no\\such\\dir\\prohod.out не может быть открыт !"));
  s->Press(Key::kEnter);
  EXPECT_TRUE(e2e::EndedWithTheTerminalBack(*s, 0)) << s->Dump();
}

TEST_F(KarveloE2E, SigtermAtTheMenuEndsWithTheTerminalBack) {
  WritePathFile("x\r\n\r\n");
  auto s = Start({"a:"});
  ASSERT_TRUE(AtMenu(*s)) << s->Dump();
  s->Signal(SIGTERM);
  EXPECT_TRUE(e2e::EndedWithTheTerminalBack(*s, 128 + SIGTERM)) << s->Dump();
}

// Karvelo shows no graphics, so it loads no image library: at its menu no
// PNG library (nor SDL, nor zlib through them) is mapped into it.
TEST_F(KarveloE2E, AtItsMenuNoImageLibraryIsLoaded) {
  WritePathFile("x\r\n\r\n");
  auto s = Start({"a:"});
  ASSERT_TRUE(AtMenu(*s)) << s->Dump();
  const std::string maps = ReadBytes(fs::path("/proc") / std::to_string(s->Pid()) / "maps");
  ASSERT_NE(maps.find("libc.so"), std::string::npos) << "the maps of Karvelo itself";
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
class KarveloWordAtTheEnd : public e2e::KarveloSandbox {
 protected:
  KarveloWordAtTheEnd() : KarveloSandbox("karvelo-word") {}
};

TEST_F(KarveloWordAtTheEnd, SaysWhatWasCollectedAndWhatWasKept) {
  WritePathFile();
  const fs::path out = Root() / "stdout";
  auto start = [&] {
    e2e::SessionOptions o = KarveloOptions();
    o.stdout_file = out;
    auto s = std::make_unique<Session>(std::vector<std::string>{KARVELO_PATH, "a:"}, o);
    EXPECT_TRUE(AtMenu(*s)) << s->Dump();
    return s;
  };
  auto end = [](Session& s) { EXPECT_TRUE(EndWork(s)) << s.Dump(); };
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
  WriteBytes(Floppy() / "prohod.out", Records(3, 2));
  transfer(*s, nullptr);
  transfer(*s, "не может быть прочитан");
  WriteBytes(Floppy() / "prohod.out", Records(4, 3));
  fs::permissions(Floppy(), fs::perms::owner_read | fs::perms::owner_exec);
  transfer(*s, "не может быть удален");
  fs::permissions(Floppy(), fs::perms::owner_all);
  end(*s);
  EXPECT_EQ(ReadBytes(out),
            "Karvelo: собрано дискет: 2, записей: 7.\n"
            "Центральный файл результатов: " +
                (Teacher() / "prohod.out").string() +
                "\n"
                "Скопирован, но не удалён (при повторном сборе его записи добавятся ещё раз): " +
                (Floppy() / "prohod.out").string() + "\n");
}

}  // namespace
