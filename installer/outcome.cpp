// The latest run's end and the place and reason of its failure.
#include "installer/outcome.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "installer/host_reasons.h"
#include "installer/state.h"
#include "platform/dos/files.h"
#include "platform/dos/host_error.h"

namespace installer {

namespace fs = std::filesystem;

namespace {

fs::path Absolute(const fs::path& host) {
  std::error_code ec;
  if (host == ".") {
    fs::path here = fs::current_path(ec);
    return ec ? host : here;
  }
  fs::path whole = fs::absolute(host, ec);
  return ec ? host : whole;
}

bool IsSeparator(std::uint8_t c) {
  return c == '\\' || c == '/';
}

}  // namespace

RunOutcome& LatestRun() {
  return TheInstaller().latest_run;
}

void BeginRunOutcome() {
  LatestRun() = RunOutcome{};
}

void NoteFinished() {
  LatestRun().end = RunOutcome::End::kFinished;
}

void NoteStopped() {
  LatestRun().end = RunOutcome::End::kStopped;
}

void NoteFailure(std::string place, std::string reason) {
  RunOutcome& run = LatestRun();
  if (run.end == RunOutcome::End::kFailed) return;
  run.end = RunOutcome::End::kFailed;
  run.place = std::move(place);
  run.reason = std::move(reason);
}

std::string HostPlace(const ShortString& dos_path) {
  fs::path host;
  if (pc::ResolveDosPath(dos_path, host) == pc::kDosOk) return Absolute(host).string();
  // The deepest directory on the way that the host has, then the names
  // below it as typed. Names end at separators; the first one of a path
  // with a drive or a leading separator is never taken off.
  std::vector<ShortString> rest;
  ShortString head = dos_path;
  for (;;) {
    std::size_t cut = head.size();
    while (cut > 0 && IsSeparator(head[cut - 1])) --cut;  // trailing separators
    std::size_t start = cut;
    while (start > 0 && !IsSeparator(head[start - 1]) && head[start - 1] != ':') --start;
    if (start == cut) break;  // nothing left to take off
    rest.push_back(head.Substr(start, cut - start));
    head = head.Substr(0, start);
    fs::path base = ".";
    const int r = head.empty() ? pc::kDosOk : pc::ResolveDosPath(head, base);
    if (r == pc::kDosDriveNotReady) break;
    if (r != pc::kDosOk) continue;
    fs::path whole = Absolute(base);
    for (auto it = rest.rbegin(); it != rest.rend(); ++it) whole /= it->ToUtf8();
    return whole.string();
  }
  return dos_path.ToUtf8();
}

IoWatch::IoWatch() : serial_(pc::LatestHostError().serial) {}

int IoWatch::Check(int result, const ShortString& dos_path) const {
  if (result == pc::kDosOk) return result;
  // The reason first: finding the place asks the host again.
  const std::string reason = Reason(result);
  NoteFailure(HostPlace(dos_path), reason);
  return result;
}

std::string IoWatch::Reason(int result) const {
  const pc::HostError e = pc::LatestHostError();
  return ReasonText(result, e.serial != serial_ ? e.number : 0);
}

}  // namespace installer
