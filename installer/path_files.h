// The path files through which the package's programs find the user's
// directory U (the normalised UserDir), its results directory and its test
// database; two lines each, CR LF after each line:
//   TeacherDir\dozorn.pth   U              U\TestOut
//   TeacherDir\test.pth     U\database     U\TestOut
//   U\test.pth              database       TestOut
#pragma once

namespace installer {

// Writes the three files in that order, each created anew. After the first
// failure no further line is written but the later files are still created
// (and stay empty). False when anything failed.
bool WritePathFiles();

}  // namespace installer
