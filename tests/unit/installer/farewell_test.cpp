// The words after the installer's end: where a finished installation went
// and how to start Karvelo there, where and why one failed, and nothing
// after Esc or a refusal.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>

#include "fixture.h"
#include "platform/runner/scenario.h"

namespace installer_test {
namespace {

using pc::Scenario;
namespace keys = pc::keys;

// Leaves the options screen once the red box of a failure is dismissed.
Scenario& FailedThenLeft(Scenario& s) {
  // The options menu's key line is awaited before F10, so that the key is read by the menu and not
  // by the box that Dismiss is closing.
  return Dismiss(s.WaitFor("Ошибка ввода/вывода")).WaitFor("F10-Выход").Press(keys::F(10));
}

// Lets the kernel refuse to write any file beyond 1000 bytes for as long as
// it lives (a write beyond fails with EFBIG, as one on a full disk with
// ENOSPC).
class FileSizeLimit {
 public:
  // Saves the limit and the signal handler in force, then changes both. The object must be gone
  // before anything else in the process has to write a larger file, the test's own files included.
  FileSizeLimit() {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    // SIGXFSZ would by default end the whole test process at the first write past the limit.
    // Ignored, it leaves write to fail with EFBIG, which the installer can report like other
    // errors.
    handler_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = old_;
    // The soft limit alone is lowered. The hard limit stays as it was, so an ordinary process may
    // raise the soft one again in the destructor.
    limited.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  // Undone in this order, the limit is lifted while the signal is still ignored; the other way
  // round there would be a moment when a large write kills the process.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, handler_);
  }
  // A copy would put the old limit and handler back a second time, perhaps while another object
  // still relies on its own. With copying deleted there is no move either, so the optional below
  // has to build its value in place with emplace.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct rlimit old_ {};
  void (*handler_)(int) = nullptr;
};

// The whole text expected after an input/output failure. The file is printed as given, so a DOS
// name such as q:\ADM\Tvorek.exe passes through unchanged beside host paths.
std::string Failed(const fs::path& file, const std::string& reason) {
  return "Установка пакета «КВАЛИКС» прервана: ошибка ввода/вывода.\n  файл:    " + file.string() +
         "\n  причина: " + reason + "\n";
}

TEST_F(Installer, AfterAFinishedInstallationWhereItWentAndHowToCollect) {
  // The teacher's directory exists in capitals and is typed in small
  // letters: the words give the host's spelling.
  fs::create_directories(OnC("SCHOOL"));
  Scenario s;
  ToOptions(s);
  // Row 4 holds the teacher's directory. The key line is awaited so that F2 reaches the menu and
  // not the closing prompt.
  EditRow(s, 4, "c:\\school\\adm").WaitFor("F10-Выход");
  UntilTheEnd(Install(s));
  const pc::HeadlessRun run = Run(s);
  ASSERT_EQ(run.exit_code, 0) << run.error_report;
  // SCHOOL stood there before and keeps its capitals; adm is made by the run and keeps the letters
  // typed.
  const fs::path teacher = drive_c / "SCHOOL" / "adm";
  const fs::path launcher = root / "share" / "applications" / "kvaliks-karvelo.desktop";
  EXPECT_EQ(run.exit_text,
            "Установка пакета «КВАЛИКС» завершена.\n"
            "  каталог преподавателя: " +
                teacher.string() +
                "\n"
                "  каталог пользователя:  " +
                (drive_c / "TEST_USR").string() +
                "\n"
                "Сбор результатов с дискеты (диск A:), в каталоге преподавателя:\n"
                "  cd " +
                teacher.string() + " && KVALIKS_DRIVE_C=" + drive_c.string() +
                " ./Karvelo.exe a:\n"
                "Значок «Сбор результатов (КВАЛИКС)» добавлен в меню: " +
                launcher.string() + "\n");
  // The fixture points XDG_DATA_HOME at root/share, so the launcher named in the words must be a
  // real file in the scratch directory.
  EXPECT_TRUE(fs::is_regular_file(launcher));
}

// One way for the installer to end. The members are functions because paths come from the fixture
// and steps must be added to a scenario that is made afresh for each case; says is called after
// the run.
struct EndCase {
  const char* name;
  std::function<void()> prepare;       // files before the run
  std::function<void(Scenario&)> run;  // from the options screen to the end
  std::function<std::string()> says;   // the words expected
};

TEST_F(Installer, WordsAfterTheEnd) {
  const auto nothing = [] { return std::string(); };
  const EndCase cases[] = {
      {"a file missing from the distribution",
       [this] { fs::rename(dist / "Sprav.exe", root / "Sprav.exe"); },
       [](Scenario& s) { FailedThenLeft(Install(s)); },
       [this] { return Failed(dist / "Sprav.exe", "файл не найден"); }},
      {"a read-only path file in the teacher's directory",
       [this] {
         fs::create_directories(OnC("TEST_ADM"));
         WriteBytes(OnC("TEST_ADM") / "dozorn.pth", "old\r\n");
         fs::permissions(OnC("TEST_ADM") / "dozorn.pth", fs::perms::owner_read);
       },
       [](Scenario& s) { FailedThenLeft(Install(s)); },
       [this] { return Failed(OnC("TEST_ADM") / "dozorn.pth", "доступ запрещён"); }},
      {"a write the host refuses", [] {},
       [](Scenario& s) {
         // The steps run later, inside Run, when this lambda has long returned. The shared
         // pointer, copied into both steps, keeps the optional alive until then.
         auto limit = std::make_shared<std::optional<FileSizeLimit>>();
         s.Do([limit] { limit->emplace(); });
         // The limit goes as soon as the red box stands, so the rest of the run can write freely.
         // The box is still on the screen, so the wait for the same text in FailedThenLeft is met
         // at once.
         Install(s).WaitFor("Ошибка ввода/вывода").Do([limit] { limit->reset(); });
         FailedThenLeft(s);
       },
       [this] {
         return Failed(OnC("TEST_ADM") / "Tvorek.exe",
                       "файл больше, чем позволено (File too large)");
       }},
      {"a drive that is not ready", [] {},
       [](Scenario& s) { FailedThenLeft(Install(EditRow(s, 4, "q:\\ADM").WaitFor("F10-Выход"))); },
       [] { return Failed("q:\\ADM\\Tvorek.exe", "диск не готов"); }},
      {"a file where a directory should be", [this] { WriteBytes(OnC("FILE"), "x"); },
       [](Scenario& s) {
         // FILE is a plain file, so no directory ADM can be made beneath it.
         FailedThenLeft(Install(EditRow(s, 4, "c:\\FILE\\ADM").WaitFor("F10-Выход")));
       },
       [this] { return Failed(OnC("FILE") / "ADM" / "Tvorek.exe", "путь не найден"); }},
      {"a directory of blanks", [] {},
       [](Scenario& s) { FailedThenLeft(Install(EditRow(s, 4, "   ").WaitFor("F10-Выход"))); },
       [] {
         return std::string(
             "Установка пакета «КВАЛИКС» прервана: каталог преподавателя или пользователя не "
             "указан.\n");
       }},
      {"Esc during the run", [] {},
       [](Scenario& s) {
         Install(s).WaitFor("Tvorek.ddd").TypeAhead({keys::kEsc});
         s.WaitFor("F10-Выход").Press(keys::F(1)).Press(keys::F(10));
       },
       nothing},
      {"a failed run, then one stopped by Esc",
       [this] { fs::rename(dist / "Sprav.exe", root / "Sprav.exe"); },
       [this](Scenario& s) {
         // The first run fails for want of Sprav.exe, which is put back before the second. As the
         // second is stopped by Esc, the empty text expected shows that the first failure's words
         // are not kept.
         Dismiss(Install(s).WaitFor("Ошибка ввода/вывода")).WaitFor("F10-Выход").Do([this] {
           fs::rename(root / "Sprav.exe", dist / "Sprav.exe");
         });
         Install(s).WaitFor("Tvorek.ddd").TypeAhead({keys::kEsc});
         s.WaitFor("F10-Выход").Press(keys::F(1)).Press(keys::F(10));
       },
       nothing},
      {"no run at all", [] {}, [](Scenario& s) { s.Press(keys::kEsc); }, nothing},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one fixture, so drive C: is emptied for each. The read-only file of an
    // earlier case does not hinder this, since removal depends on the rights of its directory.
    fs::remove_all(drive_c);
    fs::create_directories(drive_c);
    c.prepare();
    Scenario s;
    ToOptions(s);
    c.run(s);
    const pc::HeadlessRun run = Run(s);
    EXPECT_EQ(run.exit_code, 0) << run.error_report << run.screen.Dump();
    EXPECT_TRUE(run.all_steps_done);
    EXPECT_EQ(run.exit_text, c.says());
    // The case of the missing file leaves Sprav.exe in root. It goes back only after says has been
    // compared, and later cases find the distribution complete.
    if (fs::exists(root / "Sprav.exe")) fs::rename(root / "Sprav.exe", dist / "Sprav.exe");
  }
}

TEST_F(Installer, ARefusalSaysNothing) {
  Scenario s;
  // Esc in the confirmation window ends the installer before the options screen, so there is
  // neither a result nor a failure to report.
  ToConfirmation(s).Press(keys::kEsc);
  const pc::HeadlessRun run = Run(s);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.exit_text, "");
}

}  // namespace
}  // namespace installer_test
