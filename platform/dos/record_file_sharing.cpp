// Record files shared with other processes and machines: locks, deleting
// exactly the file that was opened, permission bits taken over in a copy.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos/files.h"
#include "platform/dos/host_files.h"

namespace pc {

// Read without changing it (the kernel reports it since Linux 4.7);
// elsewhere set and put back at once.
mode_t ProcessUmask() {
  if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f))
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(f);
    if (found) return static_cast<mode_t>(mask);
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

namespace {

// Closes a descriptor on every way out.
struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

int RecordFile::Lock() {
  if (!IsOpen()) return kDosFileNotOpen;
  // An open file description lock: it belongs to this open file, not to the
  // process, so it conflicts with every other open of the file, even in this
  // process, and is released when the file is closed or the process dies.
  struct flock lock {};
  lock.l_type = write_protected_ ? F_RDLCK : F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // the whole file, however long it grows
  int r = kDosOk;
  while (::fcntl(fd_, F_OFD_SETLK, &lock) != 0) {
    if (errno == EINTR) continue;
    r = (errno == EAGAIN || errno == EACCES) ? kDosLockViolation : kDosAccessDenied;
    break;
  }
  dosfs::Log("lock", host_path_, r);
  return r;
}

int RecordFile::Unlock() {
  if (!IsOpen()) return kDosFileNotOpen;
  struct flock lock {};
  lock.l_type = F_UNLCK;
  lock.l_whence = SEEK_SET;
  int r = kDosOk;
  while (::fcntl(fd_, F_OFD_SETLK, &lock) != 0) {
    if (errno == EINTR) continue;
    r = kDosAccessDenied;
    break;
  }
  dosfs::Log("unlock", host_path_, r);
  return r;
}

bool RecordFile::Deleted() const {
  struct stat st {};
  return IsOpen() && ::fstat(fd_, &st) == 0 && st.st_nlink == 0;
}

int RecordFile::DeleteOpened(const ShortString& dos_path) {
  if (!IsOpen()) return kDosFileNotOpen;
  dosfs::Target t;
  int r = dosfs::Locate(dos_path, t);
  if (r == kDosOk && !t.exists && !t.link) r = kDosFileNotFound;
  if (r == kDosOk && t.link) r = kDosAccessDenied;
  if (r == kDosOk && !dosfs::ModeAllowsWrite(t.st)) r = kDosAccessDenied;
  if (r == kDosOk) r = dosfs::CheckDirectoryWritable(t.parent);
  // The entry is looked at and removed through one handle of its directory,
  // so that a directory swapped for a link on the way cannot turn the check
  // and the removal to two different places.
  FdCloser dir{r == kDosOk ? ::open(t.parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1};
  if (r == kDosOk && dir.fd < 0)
    r = dosfs::ResultFromErrno(errno, kDosPathNotFound, kDosDiskReadError);
  const std::string name = t.host.filename().string();
  if (r == kDosOk) {
    struct stat named {
    }, opened{};
    if (::fstatat(dir.fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
      r = dosfs::ResultFromErrno(errno, kDosFileNotFound, kDosDiskReadError);
    } else if (::fstat(fd_, &opened) != 0) {
      r = dosfs::ResultFromErrno(errno, kDosDiskReadError, kDosDiskReadError);
    } else if (!S_ISREG(named.st_mode) || named.st_dev != opened.st_dev ||
               named.st_ino != opened.st_ino) {
      r = kDosAccessDenied;  // the name means another file now
    }
  }
  if (r == kDosOk && ::unlinkat(dir.fd, name.c_str(), 0) != 0)
    r = dosfs::ResultFromErrno(errno, kDosFileNotFound, kDosDiskWriteError);
  dosfs::LogResult("delete", t, dos_path, r);
  return r;
}

int RecordFile::SetPermissionsOf(const RecordFile& source) {
  if (!IsOpen() || !source.IsOpen()) return kDosFileNotOpen;
  return SetPermissionsOf(source, ProcessUmask());
}

int RecordFile::SetPermissionsOf(const RecordFile& source, mode_t umask) {
  if (!IsOpen() || !source.IsOpen()) return kDosFileNotOpen;
  struct stat st {};
  if (::fstat(source.fd_, &st) != 0)
    return dosfs::ResultFromErrno(errno, kDosDiskReadError, kDosDiskReadError);
  // Owner write is added: a copy of a read-only source (a CD, a read-only
  // share) stays the owner's to replace in a later installation.
  const mode_t mode = ((st.st_mode & 0777) | S_IWUSR) & ~umask;
  int r = kDosOk;
  if (::fchmod(fd_, mode) != 0)
    r = dosfs::ResultFromErrno(errno, kDosAccessDenied, kDosDiskWriteError);
  dosfs::Log("chmod", host_path_, r);
  return r;
}

}  // namespace pc
