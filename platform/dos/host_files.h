// Internal to platform/dos: the pieces the file services share. Path
// resolution, the DOS attribute checks made from the host's mode bits, errno
// to result-code mapping, whole-buffer I/O loops and the operation log.
// Callers outside platform/dos use files.h.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/cp866.h"
#include "platform/dos/files.h"

namespace pc::dosfs {

// A DOS path resolved on the host.
struct Target {
  std::filesystem::path host;    // the host path (existing names in their host spelling)
  std::filesystem::path parent;  // the host directory that holds it
  bool exists = false;
  bool link = false;  // the final name is a symbolic link (dangling or not)
  struct stat st {};  // valid when exists (stat, following symbolic links)
};

// Resolves and stats. Fails with 152 (unmapped drive or missing drive
// directory), 3 (a directory on the way missing, not a directory, ".." above
// a drive's root, a name DOS refuses, an empty path).
int Locate(const ShortString& dos_path, Target& target);

// CP866 upper case: ASCII a..z, Cyrillic а..я and ё.
std::uint8_t UpperCp866(std::uint8_t c);

// The upper-cased CP866 form of a host name, or nullopt when the name is not
// exactly the UTF-8 image of CP866 text (no DOS name can then match it).
std::optional<std::string> HostNameKey(std::string_view utf8);

// Whether the mode bits grant this process write permission. An ordinary user
// gets the bit of its class (owner, group, others), as the kernel checks;
// root, whom the kernel never refuses, gets it when any write bit is set (as
// the kernel treats root's execute permission). Access control lists are not
// consulted.
bool ModeAllowsWrite(const struct stat& st);

// 0, or 150 when the directory is write-protected (no write permission by
// ModeAllowsWrite, or on a file system mounted read-only).
int CheckDirectoryWritable(const std::filesystem::path& dir);

// The result code for a failed host call. if_missing is given for ENOENT (2
// for a file, 3 for a path), if_io for EIO and unknown errors (100 reading,
// 101 writing). The error is noted as the latest host failure (host_error.h).
int ResultFromErrno(int err, int if_missing, int if_io);
// Notes a host failure for LatestHostError().
void NoteHostError(int err);

// Creates the file of target, or empties an existing one, for reading and
// writing. Refuses directories and other non-files (5), write-protected
// directories (150), read-only files (5), and a final symbolic link (5):
// nothing is ever created or emptied through a link.
int CreateOrEmpty(const Target& target, int& fd);

// Creates the file of target only when its name is free (O_EXCL), for
// reading and writing, with O_APPEND when append is set: 80 when the name is
// taken, also by a link or by a file made after the look-up; else as
// CreateOrEmpty. Nothing is ever emptied.
int CreateExclusive(const Target& target, bool append, int& fd);

// Reads until the buffer is full or the file ends; bytes_done tells how many
// came. A host error after some bytes still reports them.
int ReadAt(int fd, std::span<std::uint8_t> buffer, std::int64_t offset, std::size_t& bytes_done);
// Writes the whole buffer; bytes_done tells how much went before a failure.
int WriteAt(int fd, std::span<const std::uint8_t> buffer, std::int64_t offset,
            std::size_t& bytes_done);
// Appends the buffer at the end of a file opened with O_APPEND, in one
// write where the host takes it whole; a further write follows a partial one
// only when the partial one ended on a multiple of unit bytes (else 101, so
// that no unit is split around another writer's data). bytes_done tells how
// much went; end is the file offset after the last byte written.
int AppendAt(int fd, std::span<const std::uint8_t> buffer, std::size_t unit,
             std::size_t& bytes_done, std::int64_t& end);
// Writes the whole buffer at the file's position.
int WriteAll(int fd, std::span<const std::uint8_t> buffer);
// Copies up to size bytes from one file to another inside the kernel
// (copy_file_range), until size bytes went or the source gave nothing more;
// bytes_done tells how many went, also after a failure. kernel_declined is
// set, with nothing copied by the call that declined, when this host or file
// system cannot copy so (then the caller copies through a buffer). A failure
// counts as a write failure (101, 150): the kernel does not tell the sides apart.
int CopyInKernel(int from, std::int64_t from_offset, int to, std::int64_t to_offset,
                 std::size_t size, std::size_t& bytes_done, bool& kernel_declined);

// The result of a failed open that was not to follow a final symbolic link:
// a link found there (ELOOP) is refused as access denied.
int ResultFromNoFollowOpen(int err, int if_missing, int if_io);

// fsync of a host directory; a file system that cannot sync directories
// (EINVAL) counts as done.
int SyncDirectory(const std::filesystem::path& dir);

// Appends "<op> <what>[ <count>]", or "... error <code>" on failure, to the
// operation log when one is set.
bool Logging();
void Log(std::string_view op, const std::filesystem::path& what, int result,
         std::optional<std::uint64_t> count = std::nullopt);
// The same for a DOS path that did not resolve.
void LogDos(std::string_view op, const ShortString& dos_path, int result);
// Logs an operation's result under the host path when the DOS path resolved,
// else under the DOS path.
void LogResult(std::string_view op, const Target& target, const ShortString& dos_path, int result);
// Locate and CreateOrEmpty, logged as "create".
int CreateLogged(const ShortString& dos_path, Target& target, int& fd);
// The same unless the path names the file `keep` (device and inode, links
// followed): then 80, nothing opened and nothing logged.
int CreateLoggedUnless(const ShortString& dos_path, const FileIdentity& keep, Target& target,
                       int& fd);

}  // namespace pc::dosfs
