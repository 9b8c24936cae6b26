#include "tests/support/env.h"

#include <stdlib.h>

#include <utility>

namespace testsupport {

ScopedEnv::ScopedEnv(std::string name) : name_(std::move(name)) {
  if (const char* value = ::getenv(name_.c_str())) old_ = value;
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string_view> value)
    : ScopedEnv(std::move(name)) {
  if (value)
    Set(*value);
  else
    Unset();
}

ScopedEnv::~ScopedEnv() {
  if (old_)
    Set(*old_);
  else
    Unset();
}

void ScopedEnv::Set(std::string_view value) const {
  ::setenv(name_.c_str(), std::string(value).c_str(), 1);
}

void ScopedEnv::Unset() const {
  ::unsetenv(name_.c_str());
}

ScopedCwd::ScopedCwd(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

ScopedCwd::~ScopedCwd() {
  std::error_code ec;
  std::filesystem::current_path(old_, ec);
}

}  // namespace testsupport
