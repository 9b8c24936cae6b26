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
  const ShortString user = UserDir();
  bool failed = false;
  WriteTwoLines(TeacherDir() + texts::kTeacherPathFile, user, user + texts::kTestOut, failed);
  WriteTwoLines(TeacherDir() + texts::kTestPathFile, user + texts::kDatabaseLine,
                user + texts::kTestOut, failed);
  WriteTwoLines(user + texts::kTestPathFile, texts::kDatabaseRelative, texts::kTestOutRelative,
                failed);
  return !failed;
}

}  // namespace installer
