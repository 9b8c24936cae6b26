// Whole files as bytes, and the names in a directory. Each call fails with
// std::system_error (naming the path) rather than giving a short or empty
// result: a test that reads a file that is not there fails there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// Creates or replaces the file (mode 0644 less the umask when new).
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);
void WriteBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);
std::string ReadBytes(const std::filesystem::path& file);
// The same as unsigned bytes, for readers that take std::span<const std::uint8_t>.
std::vector<std::uint8_t> ReadByteVector(const std::filesystem::path& file);
// The names of the directory's entries, sorted.
std::vector<std::string> Listing(const std::filesystem::path& dir);

}  // namespace testsupport
