/*
 * Finds a regular file by name in one directory, ignoring the case of ASCII letters. An exact
 * spelling wins at once; otherwise the directory is scanned for names that differ only in case.
 * Errors go into an error code, so a missing directory gives no match instead of an exception.
 */
#include <system_error>

#include "platform/graph/draw.h"

namespace pc::graph {

bool SameNameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds A to Z only; other bytes must match exactly.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::optional<std::filesystem::path> FindFileNoCase(const std::filesystem::path& dir,
                                                    const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exact = dir / name;
  if (fs::is_regular_file(exact, ec)) return exact;
  // The smallest matching name, so the choice does not depend on the
  // directory's order.
  std::optional<fs::path> found;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (!SameNameNoCase(entry, name) || !it->is_regular_file(ec)) continue;
    // Bytes are compared, so capitals sort first: EGAVGA.BGI wins over egavga.bgi.
    if (!found || entry < found->filename().string()) found = it->path();
  }
  return found;
}

}  // namespace pc::graph
