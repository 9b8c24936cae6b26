// The three path files at the end of an installation.
#include "installer/path_files.h"

#include "installer/options.h"
#include "installer/outcome.h"
#include "installer/texts.h"
#include "platform/dos/files.h"

namespace installer {

namespace {

// One file of two lines; once anything failed (here or in an earlier file)
// the file is still created but no line is written to it.
void WriteTwoLines(const ShortString& path, const ShortString& line1, const ShortString& line2,
                   bool& failed) {
  pc::TextFile file;
  const auto watched = [&](auto operation) {
    if (Watched(path, operation) != pc::kDosOk) failed = true;
  };
  watched([&] { return file.Create(path); });
  if (!failed) watched([&] { return file.WriteLine(line1); });
  if (!failed) watched([&] { return file.WriteLine(line2); });
  if (file.IsOpen()) watched([&] { return file.Close(); });
}

}  // namespace

bool WritePathFiles() {
  const ShortString& user = UserDir();
  const ShortString& teacher = TeacherDir();
  // Every name and line is whole or the path files are not written: cut, a
  // line would send the package's programs to another directory.
  const auto teacher_file = pc::Joined(teacher, texts::kTeacherPathFile);
  const auto teacher_test = pc::Joined(teacher, texts::kTestPathFile);
  const auto user_test = pc::Joined(user, texts::kTestPathFile);
  const auto test_out = pc::Joined(user, texts::kTestOut);
  const auto database = pc::Joined(user, texts::kDatabaseLine);
  if (!teacher_file || !teacher_test || !user_test || !test_out || !database) return false;
  bool failed = false;
  WriteTwoLines(*teacher_file, user, *test_out, failed);
  WriteTwoLines(*teacher_test, *database, *test_out, failed);
  WriteTwoLines(*user_test, texts::kDatabaseRelative, texts::kTestOutRelative, failed);
  return !failed;
}

}  // namespace installer
