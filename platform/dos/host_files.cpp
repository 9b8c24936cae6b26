// Host calls behind the file services: attribute checks, result codes, I/O
// loops and the operation log.
#include "platform/dos/host_files.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include "platform/dos/files.h"

namespace pc {
namespace {

// Carries out file operations as host system calls and answers with DOS result codes. A create
// runs from Locate through checks on the stat taken there to the open, then into the log. The
// transfer loops carry on after partial transfers and EINTR, counting progress in bytes_done.
// ResultFromErrno maps errno to a code and notes it in the process record, while refusals decided
// from mode bits leave that record alone. The log pointer is shared by the logging functions and
// not owned here: null means off, and the vector must outlive its use.
std::vector<std::string>* g_operation_log = nullptr;

bool InGroup(gid_t gid) {
  // Tested apart from the list below, since POSIX lets getgroups leave the effective group out.
  if (gid == ::getegid()) return true;
  int n = ::getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(n));
  // If this second call fails, n is -1, the loop runs zero times and the answer is false.
  n = ::getgroups(n, groups.data());
  for (int k = 0; k < n; ++k)
    if (groups[static_cast<std::size_t>(k)] == gid) return true;
  return false;
}

}  // namespace

void SetFileOperationLog(std::vector<std::string>* log) {
  g_operation_log = log;
}

namespace dosfs {

bool ModeAllowsWrite(const struct stat& st) {
  const uid_t uid = ::geteuid();
  // Root is held to the mode bits so that a 0444 file still counts as read-only for it.
  if (uid == 0) return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  // The first matching class decides alone: for the owner of a 0464 file the answer is false,
  // although the group's bits would allow writing.
  if (uid == st.st_uid) return (st.st_mode & S_IWUSR) != 0;
  if (InGroup(st.st_gid)) return (st.st_mode & S_IWGRP) != 0;
  return (st.st_mode & S_IWOTH) != 0;
}

int CheckDirectoryWritable(const std::filesystem::path& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0)
    return ResultFromErrno(errno, kDosPathNotFound, kDosAccessDenied);
  if (!ModeAllowsWrite(st)) return kDosWriteProtected;
  struct statvfs vfs {};
  // A failing statvfs does not refuse the directory; a read-only mount then still shows up as
  // EROFS from the later open, which maps to the same code.
  if (::statvfs(dir.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0) return kDosWriteProtected;
  return kDosOk;
}

int ResultFromErrno(int err, int if_missing, int if_io) {
  // Noted ahead of the switch, so that errors falling to the default are counted too.
  NoteHostError(err);
  switch (err) {
    case ENOENT:
      return if_missing;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kDosPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ETXTBSY:
    case ENOTEMPTY:
      return kDosAccessDenied;
    case EROFS:
      return kDosWriteProtected;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDosDiskWriteError;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return kDosDriveNotReady;
    case EBADF:
      return kDosFileNotOpen;
    default:
      return if_io;
  }
}

int ResultFromNoFollowOpen(int err, int if_missing, int if_io) {
  if (err != ELOOP) return ResultFromErrno(err, if_missing, if_io);
  // This branch skips ResultFromErrno, which would answer kDosPathNotFound for ELOOP, so it has to
  // note the error itself.
  NoteHostError(err);
  return kDosAccessDenied;
}

int CreateOrEmpty(const Target& target, int& fd) {
  fd = -1;
  if (target.link) return kDosAccessDenied;
  if (target.exists && !S_ISREG(target.st.st_mode)) return kDosAccessDenied;
  if (int r = CheckDirectoryWritable(target.parent); r != kDosOk) return r;
  // Must come before the open: O_TRUNC would empty the file, and root's open would succeed despite
  // the missing write bits.
  if (target.exists && !ModeAllowsWrite(target.st)) return kDosAccessDenied;
  // O_NOFOLLOW: a link put in place after the look-up is refused too.
  fd = ::open(target.host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return ResultFromNoFollowOpen(errno, kDosPathNotFound, kDosDiskWriteError);
  return kDosOk;
}

int CreateExclusive(const Target& target, bool append, int& fd) {
  fd = -1;
  // Both flags are needed: a dangling link has link set but exists false.
  if (target.link || target.exists) return kDosFileExists;
  if (int r = CheckDirectoryWritable(target.parent); r != kDosOk) return r;
  // O_EXCL with O_CREAT also refuses a final link, dangling or not.
  const int flags = O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | (append ? O_APPEND : 0);
  fd = ::open(target.host.c_str(), flags, 0666);
  if (fd >= 0) return kDosOk;
  // Handled before ResultFromErrno, which would turn EEXIST into kDosAccessDenied and count it as
  // a host failure.
  if (errno == EEXIST) return kDosFileExists;
  return ResultFromErrno(errno, kDosPathNotFound, kDosDiskWriteError);
}

int ReadAt(int fd, std::span<std::uint8_t> buffer, std::int64_t offset, std::size_t& bytes_done) {
  bytes_done = 0;
  while (bytes_done < buffer.size()) {
    std::size_t want = std::min<std::size_t>(buffer.size() - bytes_done, 1u << 30);
    // pread takes its own offset and leaves the file position alone. With offset 100 and 40 bytes
    // done, the next call reads at 140.
    ssize_t n = ::pread(fd, buffer.data() + bytes_done, want,
                        static_cast<off_t>(offset + static_cast<std::int64_t>(bytes_done)));
    if (n < 0) {
      if (errno == EINTR) continue;
      return ResultFromErrno(errno, kDosDiskReadError, kDosDiskReadError);
    }
    // The file's end is no error: the caller sees kDosOk with bytes_done below the buffer's size.
    if (n == 0) break;
    bytes_done += static_cast<std::size_t>(n);
  }
  return kDosOk;
}

int WriteAt(int fd, std::span<const std::uint8_t> buffer, std::int64_t offset,
            std::size_t& bytes_done) {
  bytes_done = 0;
  while (bytes_done < buffer.size()) {
    std::size_t want = std::min<std::size_t>(buffer.size() - bytes_done, 1u << 30);
    ssize_t n = ::pwrite(fd, buffer.data() + bytes_done, want,
                         static_cast<off_t>(offset + static_cast<std::int64_t>(bytes_done)));
    if (n < 0) {
      if (errno == EINTR) continue;
      return ResultFromErrno(errno, kDosDiskWriteError, kDosDiskWriteError);
    }
    // Going round again after zero bytes could loop forever. No errno came with it, so nothing is
    // noted.
    if (n == 0) return kDosDiskWriteError;
    bytes_done += static_cast<std::size_t>(n);
  }
  return kDosOk;
}

int CopyInKernel(int from, std::int64_t from_offset, int to, std::int64_t to_offset,
                 std::size_t size, std::size_t& bytes_done, bool& kernel_declined) {
  bytes_done = 0;
  kernel_declined = false;
  while (bytes_done < size) {
    // Rebuilt from bytes_done each round; the kernel advances these copies and leaves both
    // descriptors' positions alone.
    auto in = static_cast<off_t>(from_offset + static_cast<std::int64_t>(bytes_done));
    auto out = static_cast<off_t>(to_offset + static_cast<std::int64_t>(bytes_done));
    const std::size_t want = std::min<std::size_t>(size - bytes_done, 1u << 30);
    const ssize_t n = ::copy_file_range(from, &in, to, &out, want, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Not for these files here: across file systems, a kernel or file
      // system without it, a file opened for appending.
      if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
          errno == EBADF) {
        // bytes_done may already be above zero from earlier rounds, so a buffered copy has to
        // continue from there.
        kernel_declined = true;
        return kDosOk;
      }
      return ResultFromErrno(errno, kDosDiskWriteError, kDosDiskWriteError);
    }
    // Nothing more: the source's end, or a file system whose files give
    // nothing this way (some report no size); the caller's buffered copy then
    // tells which.
    if (n == 0) {
      kernel_declined = true;
      return kDosOk;
    }
    bytes_done += static_cast<std::size_t>(n);
  }
  return kDosOk;
}

int AppendAt(int fd, std::span<const std::uint8_t> buffer, std::size_t unit,
             std::size_t& bytes_done, std::int64_t& end) {
  bytes_done = 0;
  end = -1;
  int r = kDosOk;
  while (bytes_done < buffer.size()) {
    // With unit 128, a first write that took 200 of 512 bytes leaves 200 % 128 = 72 and stops
    // here; one that took 256 leaves 0 and goes on. The unit > 1 test also keeps a zero unit out
    // of the modulo.
    if (unit > 1 && bytes_done % unit != 0) {
      r = kDosDiskWriteError;
      break;
    }
    const std::size_t want = std::min<std::size_t>(buffer.size() - bytes_done, 1u << 30);
    const ssize_t n = ::write(fd, buffer.data() + bytes_done, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      r = ResultFromErrno(errno, kDosDiskWriteError, kDosDiskWriteError);
      break;
    }
    if (n == 0) {
      r = kDosDiskWriteError;
      break;
    }
    bytes_done += static_cast<std::size_t>(n);
  }
  // After a write with O_APPEND the offset is the end of what it wrote.
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  // Reached after failures too, so end also covers a partial append; it stays -1 when the offset
  // cannot be told.
  if (at >= 0) end = static_cast<std::int64_t>(at);
  return r;
}

// Gives no count, so after a failure the caller cannot tell how much was written.
int WriteAll(int fd, std::span<const std::uint8_t> buffer) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    ssize_t n = ::write(fd, buffer.data() + done, buffer.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ResultFromErrno(errno, kDosDiskWriteError, kDosDiskWriteError);
    }
    if (n == 0) return kDosDiskWriteError;
    done += static_cast<std::size_t>(n);
  }
  return kDosOk;
}

int SyncDirectory(const std::filesystem::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return ResultFromErrno(errno, kDosPathNotFound, kDosDiskReadError);
  int r = kDosOk;
  // errno is turned into a result before close, which could overwrite it.
  if (::fsync(fd) != 0 && errno != EINVAL)
    r = ResultFromErrno(errno, kDosDiskWriteError, kDosDiskWriteError);
  ::close(fd);
  return r;
}

bool Logging() {
  return g_operation_log != nullptr;
}

void Log(std::string_view op, const std::filesystem::path& what, int result,
         std::optional<std::uint64_t> count) {
  if (g_operation_log == nullptr) return;
  std::string line(op);
  line += ' ';
  line += what.string();
  // The count precedes any error: op "write", path /tmp/a, count 128 and result 101 give "write
  // /tmp/a 128 error 101".
  if (count) line += ' ' + std::to_string(*count);
  if (result != kDosOk) line += " error " + std::to_string(result);
  g_operation_log->push_back(std::move(line));
}

void LogDos(std::string_view op, const ShortString& dos_path, int result) {
  Log(op, std::filesystem::path(dos_path.ToUtf8()), result);
}

void LogResult(std::string_view op, const Target& target, const ShortString& dos_path, int result) {
  // Locate clears the target first and fills host only on success, with "." in place of an empty
  // path, so an empty host means the path did not resolve.
  if (target.host.empty()) {
    LogDos(op, dos_path, result);
  } else {
    Log(op, target.host, result);
  }
}

int CreateLogged(const ShortString& dos_path, Target& target, int& fd) {
  int r = Locate(dos_path, target);
  // fd is set only once Locate has succeeded, so test the result before using fd.
  if (r == kDosOk) r = CreateOrEmpty(target, fd);
  LogResult("create", target, dos_path, r);
  return r;
}

int CreateLoggedUnless(const ShortString& dos_path, const FileIdentity& keep, Target& target,
                       int& fd) {
  fd = -1;
  int r = Locate(dos_path, target);
  // Compared before CreateOrEmpty, whose O_TRUNC would empty the kept file. Device and inode also
  // match it under another spelling or a hard link; st means nothing unless exists is set.
  if (r == kDosOk && target.exists &&
      keep == FileIdentity{static_cast<std::uint64_t>(target.st.st_dev),
                           static_cast<std::uint64_t>(target.st.st_ino)})
    return kDosFileExists;
  if (r == kDosOk) r = CreateOrEmpty(target, fd);
  LogResult("create", target, dos_path, r);
  return r;
}

}  // namespace dosfs
}  // namespace pc
