// Operations on directory entries: delete, make directory, flush a directory,
// existence and identity.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/files.h"
#include "platform/dos/host_files.h"

namespace pc {
namespace {

// Without a host path, as when the DOS path did not resolve, the DOS text is logged.
void LogResult(std::string_view op, const ShortString& dos_path, const dosfs::Target& t, int r) {
  if (t.host.empty())
    dosfs::LogDos(op, dos_path, r);
  else
    dosfs::Log(op, t.host, r);
}

}  // namespace

int DeleteFile(const ShortString& dos_path) {
  dosfs::Target t;
  int r = dosfs::Locate(dos_path, t);
  // Each test runs only while the result is still ok, so the first failure is the one returned,
  // and t.st is read only for an entry that exists.
  if (r == kDosOk && !t.exists) r = kDosFileNotFound;
  if (r == kDosOk && !S_ISREG(t.st.st_mode)) r = kDosAccessDenied;
  // The host's unlink asks for write permission on the directory, not on the file, so a read-only
  // file must be refused here.
  if (r == kDosOk && !dosfs::ModeAllowsWrite(t.st)) r = kDosAccessDenied;
  if (r == kDosOk) r = dosfs::CheckDirectoryWritable(t.parent);
  if (r == kDosOk && ::unlink(t.host.c_str()) != 0)
    r = dosfs::ResultFromErrno(errno, kDosFileNotFound, kDosDiskWriteError);
  LogResult("delete", dos_path, t, r);
  return r;
}

int MakeDirectory(const ShortString& dos_path) {
  dosfs::Target t;
  int r = dosfs::Locate(dos_path, t);
  // A name already taken by a file or by a directory gives the same code.
  if (r == kDosOk && t.exists) r = kDosAccessDenied;
  if (r == kDosOk) r = dosfs::CheckDirectoryWritable(t.parent);
  // The process's umask takes bits away from 0777.
  if (r == kDosOk && ::mkdir(t.host.c_str(), 0777) != 0)
    r = dosfs::ResultFromErrno(errno, kDosPathNotFound, kDosDiskWriteError);
  LogResult("mkdir", dos_path, t, r);
  return r;
}

int FlushDirectory(const ShortString& dos_path) {
  dosfs::Target t;
  int r = dosfs::Locate(dos_path, t);
  if (r == kDosOk && (!t.exists || !S_ISDIR(t.st.st_mode))) r = kDosPathNotFound;
  if (r == kDosOk) r = dosfs::SyncDirectory(t.host);
  LogResult("flushdir", dos_path, t, r);
  return r;
}

bool FileExists(const ShortString& dos_path) {
  dosfs::Target t;
  return dosfs::Locate(dos_path, t) == kDosOk && t.exists && S_ISREG(t.st.st_mode);
}

std::optional<FileIdentity> IdentityOf(const ShortString& dos_path) {
  dosfs::Target t;
  // Directories count here, unlike in FileExists.
  if (dosfs::Locate(dos_path, t) != kDosOk || !t.exists) return std::nullopt;
  // Inode numbers are unique only within one file system, so the device is needed too.
  return FileIdentity{static_cast<std::uint64_t>(t.st.st_dev),
                      static_cast<std::uint64_t>(t.st.st_ino)};
}

}  // namespace pc
