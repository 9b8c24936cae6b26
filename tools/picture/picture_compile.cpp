// The picture compiler: the text form (README.md) to a picture file, and a
// picture file back to the text form.
//
//   kvaliks-picture-compile SOURCE.txt PICTURE.pic
//   kvaliks-picture-compile --list PICTURE.pic [SOURCE.txt]    (standard output by default)
//
// (picture_compile in the build tree.)
// Exit code 0 on success; 1 on a compile error, a file that cannot be read or
// written, or a picture that could not be listed completely (what could be
// listed is still written, and the reason goes to standard error).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/picture/picture_text.h"

namespace {

bool ReadAll(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteAll(const std::string& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  return static_cast<bool>(out);
}

int Usage() {
  std::cerr << "usage: kvaliks-picture-compile SOURCE.txt PICTURE.pic\n"
               "       kvaliks-picture-compile --list PICTURE.pic [SOURCE.txt]\n";
  return 1;
}

int Compile(const std::string& source_path, const std::string& picture_path) {
  std::string source;
  if (!ReadAll(source_path, source)) {
    std::cerr << source_path << ": cannot be read\n";
    return 1;
  }
  const pictext::CompileResult r = pictext::CompilePicture(source);
  if (!r.ok) {
    std::cerr << source_path << ":" << r.line << ": " << r.error << "\n";
    return 1;
  }
  if (!WriteAll(picture_path, r.bytes.data(), r.bytes.size())) {
    std::cerr << picture_path << ": cannot be written\n";
    return 1;
  }
  return 0;
}

int List(const std::string& picture_path, const std::string& source_path) {
  std::string bytes;
  if (!ReadAll(picture_path, bytes)) {
    std::cerr << picture_path << ": cannot be read\n";
    return 1;
  }
  const pictext::Listing l = pictext::ListPicture(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  if (source_path.empty()) {
    std::cout << l.text;
  } else if (!WriteAll(source_path, l.text.data(), l.text.size())) {
    std::cerr << source_path << ": cannot be written\n";
    return 1;
  }
  if (l.reader_result != 0)
    std::cerr << picture_path << ": the reader returns " << l.reader_result << ": "
              << pictext::ResultMeaning(l.reader_result) << "\n";
  if (!l.complete) {
    std::cerr << picture_path << ": not every record could be listed\n";
    return 1;
  }
  if (l.trailing)
    std::cerr << picture_path << ": " << l.trailing << " bytes after the last record\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args.size() <= 3 && args[0] == "--list")
    return List(args[1], args.size() == 3 ? args[2] : std::string());
  if (args.size() == 2 && args[0].rfind("--", 0) != 0) return Compile(args[0], args[1]);
  return Usage();
}
