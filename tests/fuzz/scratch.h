// A scratch directory for a fuzz target's files, made once and removed when
// the process ends, and a plain file writer that aborts on failure (a fuzz
// target has no other way to report a broken set-up).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

namespace fuzz {

struct ScratchDir {
  std::filesystem::path dir;
  ScratchDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "kvaliks-fuzz-XXXXXX").string();
    if (::mkdtemp(templ.data()) == nullptr) std::abort();
    dir = templ;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
};

inline void WriteFile(const std::filesystem::path& file, std::span<const std::uint8_t> data) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  if (!data.empty() && ::write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size()))
    std::abort();
  ::close(fd);
}

}  // namespace fuzz
