// DOS file services on the host's file system.
//
// Paths are DOS paths in CP866: an optional drive letter and colon, then names
// separated by backslashes (forward slashes work too). Drive X: is the host
// directory named by KVALIKS_DRIVE_X (X = A..Z; an empty value counts as not
// set); drive C: defaults to $HOME/.kvaliks/c when KVALIKS_DRIVE_C is not set,
// and that directory is made on first use. Any other unmapped drive, or a
// mapped one whose directory does not exist, is not ready (152). "A:name" is
// taken from the drive's root (there is no current directory per drive).
//
// A path without a drive is a host path, relative to the current directory
// or, after a leading backslash, from the host's root. Empty names (doubled or
// trailing separators) are skipped. "." is the directory itself, ".." its
// parent; ".." above a drive's root fails with 3, as at a DOS root.
//
// Names are found without regard to case (ASCII and the Cyrillic letters
// А..Я, Ё of CP866): the spelling typed is tried first, else the host name
// that differs only in case (the smallest such host name when there are
// several). A name that does not exist is created as typed. CP866 names
// become UTF-8 names on the host (ShortString::ToUtf8); a host name that is
// not the UTF-8 image of CP866 text cannot be named. DOS refuses control codes
// (00h..1Fh) and " * : < > ? | in names: a path holding one fails with 3.
//
// DOS attributes come from the host's mode bits for every user, root
// included (root, whom the kernel lets write anything, is held to the bits
// too: a file or directory is writable for root when any of its write bits
// is set). A file without write permission is read-only: opening it for
// reading and writing, creating over it and deleting it fail with 5; a file
// that the program only reads opens for reading (OpenToRead). A
// directory without write permission, or on a read-only mounted file system,
// is write-protected: creating, emptying and deleting files and making
// directories in it fail with 150. A writable file on a read-only mounted
// file system opens (as on a write-protected floppy) and its writes fail with
// 150.
//
// Every operation returns a result code in the run-time library's numbering
// (IOResult): 0 success, else one of DosResult. Nothing ever prompts.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/cp866.h"

namespace pc {

enum DosResult : int {
  kDosOk = 0,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidDrive = 15,
  kDosLockViolation = 33,  // another open file holds a lock on it
  kDosFileExists = 80,     // creating a new file over a name that is taken
  kDosDiskReadError = 100,
  kDosDiskWriteError = 101,
  kDosFileNotOpen = 103,
  kDosFileNotOpenForInput = 104,   // reading a text file opened for writing
  kDosFileNotOpenForOutput = 105,  // writing a text file opened for reading
  kDosWriteProtected = 150,
  kDosDriveNotReady = 152,
  kDosSeekError = 156,  // a record number before the start or beyond the host's range
};

// The host path for a DOS path, following existing entries without regard to
// case. For a name that does not exist yet the last component is kept as
// typed. Fails with 152 for an unmapped drive, 3 when a directory on the way
// is missing (or the path is empty or holds a name DOS refuses).
int ResolveDosPath(const ShortString& dos_path, std::filesystem::path& host_path);

// Whether two names are one name for DOS: equal without regard to the case
// of ASCII and CP866 Cyrillic letters.
bool SameDosName(const ShortString& a, const ShortString& b);

// An existing regular file named `name` in a host directory, found as every
// DOS service finds names: the spelling given first, else the smallest host
// name that differs from it only in case. For the graphics library's driver
// and font files.
std::optional<std::filesystem::path> FindFileNoCase(const std::filesystem::path& host_dir,
                                                    const ShortString& name);

// Identity of a host file (device and inode), to tell two names of one file.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of an existing file or directory; nullopt when the path does
// not name one. Lets a copy find out before creating its destination that the
// destination is its source.
std::optional<FileIdentity> IdentityOf(const ShortString& dos_path);

// Whether opening follows a symbolic link in the final name. Creating never
// does: Create (of either file kind) over a link fails with 5 and writes
// nothing through it.
enum class FinalLink { kFollow, kRefuse };

// How a record file is written. kAtEnd: every Write goes to the file's end
// as it is at that moment (O_APPEND), whatever else has appended since, so
// that nobody's records are overwritten; the position then follows the
// file's end after each Write and Seek does not move it for writing.
enum class WriteWhere { kAtPosition, kAtEnd };

// A file of fixed-size records (record size 1 for block files). Unbuffered:
// every Read and Write goes to the host at once, so pass large buffers (many
// records) for speed. Closed by its destructor when still open.
class RecordFile {
 public:
  explicit RecordFile(std::size_t record_size = 1);  // 0 counts as 1
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;

  // Opens an existing file for reading and writing, positioned at record 0.
  // 2 when it does not exist, 5 when it is read-only, a directory or another
  // kind of non-file, or (FinalLink::kRefuse) a symbolic link. An open file is
  // closed first.
  int Open(const ShortString& dos_path, FinalLink link = FinalLink::kFollow,
           WriteWhere where = WriteWhere::kAtPosition);
  // Opens an existing file that the program only reads: for reading and
  // writing as Open does, or for reading alone where writing it is refused
  // (a read-only file, a read-only medium or share: EACCES, EPERM, EROFS);
  // its writes then fail with 150. 2 when it does not exist, 5 for a
  // directory, another non-file or (FinalLink::kRefuse) a link.
  int OpenToRead(const ShortString& dos_path, FinalLink link = FinalLink::kFollow);
  // Creates the file, or empties an existing one; open for reading and
  // writing at record 0. 150 in a write-protected directory, 5 over a
  // read-only file or a directory, 3 when its directory is missing.
  int Create(const ShortString& dos_path);
  // Creates as Create does, but never over the file `keep`: when the path
  // names it (however written, through a link or as a hard link of it),
  // nothing is opened, emptied or logged, and the result is 80. For a copy
  // whose destination may be its own source.
  int CreateUnless(const ShortString& dos_path, const FileIdentity& keep);
  // Creates the file only when its name is free, never emptying anything:
  // 80 when the name is taken (a file, a directory, a link, also one that
  // another process made a moment ago), else as Create.
  int CreateNew(const ShortString& dos_path, WriteWhere where = WriteWhere::kAtPosition);
  // Size in whole records (bytes after the last whole record do not count).
  int Size(std::int64_t& records);
  // Size in bytes, a partial record at the end included.
  int SizeInBytes(std::int64_t& bytes);
  // Cuts the file to a number of whole records (ftruncate); the position
  // stays where it was.
  int Truncate(std::int64_t records);
  // Positions at a record number (0-based); past the end is allowed (a Read
  // there gives nothing, a Write extends the file). Negative: 156.
  int Seek(std::int64_t record);
  // The current record number.
  std::int64_t Position() const;
  // The current position in bytes: after a Write at the file's end, where
  // the records just written end (not always a whole number of records from
  // the start when others append parts of records).
  std::int64_t BytePosition() const { return position_; }
  // Reads whole records into buffer (only the whole records that fit in it
  // count); records_read tells how many came and the position moves past
  // them. Fewer than asked is not an error (the end of the file; a partial
  // record at the end is not returned); a device error is (100), with the
  // records read before it still counted.
  int Read(std::span<std::uint8_t> buffer, std::size_t& records_read);
  // Writes whole records from buffer; records_written tells how many went and
  // the position moves past them. Writing fewer than given (a full disk) is
  // 101; when nothing follows the part of a record that went before the
  // failure, that part is cut off again, so that the file ends at the last
  // whole record written. 150 on a read-only mounted file system. At the
  // file's end (WriteWhere::kAtEnd) a write that the host takes only in part,
  // ending within a record, is a failure too (101): the rest of that record
  // could land after someone else's.
  int Write(std::span<const std::uint8_t> buffer, std::size_t& records_written);
  // Copies from source's position to this file's position as many whole
  // records as fit in buffer: what a Read into buffer and a Write of what
  // came do, both positions moving past the records copied. The host copies
  // inside the kernel where it can (no byte passes through buffer), through
  // buffer where it cannot. records_copied tells how many went; fewer than
  // fit when the source ends, which is not an error. Both files have one
  // record size (else 5). Failures as Write's (101, 150; a record cut short
  // by a failure is cut off again), a failed read through buffer as Read's
  // (100).
  int CopyFrom(RecordFile& source, std::span<std::uint8_t> buffer, std::size_t& records_copied);
  // The same for up to `records` records, however many the buffer holds:
  // inside the kernel in one go where the host can, else through the buffer
  // a buffer-full at a time. Fewer than asked when the source ends (not an
  // error); a failure ends it, with the records copied before it counted.
  int CopyFrom(RecordFile& source, std::size_t records, std::span<std::uint8_t> buffer,
               std::size_t& records_copied);
  // Asks the host to start writing what was written out to stable storage
  // without waiting, so that a later Flush (or a sync after the run) waits
  // less. A hint only: it makes nothing durable and never fails.
  void StartFlush();
  // Makes what was written durable on stable storage (fsync).
  int Flush();
  // fsync of the directory that holds the file, so that the entry of a file
  // created in this run survives a power cut.
  int FlushDirectory();
  // Closes the file; its lock, if any, goes with it.
  int Close();
  bool IsOpen() const;

  // An exclusive lock on the whole file, tried once: 0, or 33 while another
  // open file (in this or any other process, on this or, through a network
  // file system that passes locks on, another machine) holds a lock on it.
  // The lock belongs to this open file: it ends with Close, or with the
  // process however it ends, and is never left behind. A file opened on a
  // write-protected medium takes a shared lock (it can be neither written nor
  // deleted). 5 on a file system that cannot lock.
  int Lock();
  // Gives the lock up; the file stays open.
  int Unlock();
  // True when the open file no longer has a name on the host: deleted by
  // someone else since it was opened.
  bool Deleted() const;
  // Deletes the file that dos_path names now, but only when that is still
  // this open file (same device and inode, and the final name not a link):
  // otherwise 5, and nothing is deleted. The file stays open, with its lock,
  // until Close. Other failures as DeleteFile.
  int DeleteOpened(const ShortString& dos_path);
  // Gives this open file the permission bits of another open file and owner
  // write, less the process's umask: what cp does, but a copy of a
  // read-only file stays writable by its owner.
  int SetPermissionsOf(const RecordFile& source);
  // The same with the umask given, as ProcessUmask read it once for many
  // copies.
  int SetPermissionsOf(const RecordFile& source, mode_t umask);

  std::size_t RecordSize() const { return record_size_; }
  friend class WriteBehind;  // a second descriptor, for its own thread
  std::optional<FileIdentity> Identity() const;
  const std::filesystem::path& HostPath() const { return host_path_; }

 private:
  int OpenFile(const ShortString& dos_path, FinalLink link, WriteWhere where, bool to_read);
  // Takes a newly created file's descriptor, for writing from its start.
  void TakeCreated(int fd, std::filesystem::path host_path);
  // After a write that failed within a record at byte `end`: cuts the part
  // of that record off again when nothing follows it in the file.
  void CutPartialRecord(std::int64_t end, std::size_t partial);

  std::size_t record_size_;
  int fd_ = -1;
  bool write_protected_ = false;  // opened read-only: the file system is mounted read-only
  bool append_ = false;           // every Write goes to the file's end (O_APPEND)
  std::int64_t position_ = 0;     // in bytes; a multiple of record_size_ but after appending
  std::filesystem::path host_path_;
};

// A text file: lines written with CR LF and no end mark; read by lines that
// end with CR LF or LF alone (a CR followed by anything else is a character of
// its line), up to a Ctrl-Z mark (1Ah), at most 255 characters of a line kept
// (the rest of that line skipped). Memory is bounded whatever the input.
// Writing is buffered: a failed write is reported by the WriteLine, Write or
// Close that wrote the buffer out, and by every later one (nothing more is
// written after it). Closed by its destructor when still open.
class TextFile {
 public:
  TextFile();
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  TextFile(TextFile&& other) noexcept;
  TextFile& operator=(TextFile&& other) noexcept;

  // Opens an existing file for reading (a read-only file opens too).
  int OpenRead(const ShortString& dos_path);
  // Creates the file, or empties an existing one, for writing; failures as
  // RecordFile::Create.
  int Create(const ShortString& dos_path);
  // The next line. At the end of the file (or at Ctrl-Z) an empty line, no
  // error, and Eof() true. A read error ends the file (Eof() true) and is
  // returned once (100). A line may run for gigabytes: every piece read is a
  // stop point (platform/poll.h), where a stop request halts the program.
  int ReadLine(ShortString& line);
  // True at the end of the file or at a Ctrl-Z; looks ahead when needed.
  // True too for a file that is not open for reading.
  bool Eof();
  // The text followed by CR LF.
  int WriteLine(const ShortString& line);
  int Write(const ShortString& text);
  // Writes out what is buffered and closes; a failure of the writes since
  // the file was created is returned here too.
  int Close();
  bool IsOpen() const;
  const std::filesystem::path& HostPath() const { return host_path_; }

 private:
  int Fill();
  int FlushOut();
  void Reset();

  int fd_ = -1;
  bool writing_ = false;
  std::vector<std::uint8_t> buffer_;  // read ahead, or output not yet written
  std::size_t pos_ = 0;               // next byte to read in buffer_
  bool eof_ = false;
  int error_ = 0;  // a failure not yet returned
  std::filesystem::path host_path_;
};

// The process's umask, read without changing it (for SetPermissionsOf).
mode_t ProcessUmask();

// Deletes a file: 2 when missing, 5 for a read-only file or a directory, 150
// in a write-protected directory.
int DeleteFile(const ShortString& dos_path);
// Makes one directory (not the directories on its way): 5 when the name
// exists already (a drive's root included), 3 when its parent is missing, 150
// in a write-protected directory.
int MakeDirectory(const ShortString& dos_path);
// fsync of a directory, so that a new entry in it survives a power cut.
int FlushDirectory(const ShortString& dos_path);
// True when the path names an existing file (not a directory).
bool FileExists(const ShortString& dos_path);

// Tests: every file operation appends a line to the log while one is set, in
// order: "<op> <host path>", with the count of records (RecordFile read and
// write) or bytes (TextFile write) after it, and " error <code>" after a
// failure. Operations: open, create, createnew, read, write, copy, truncate, flush, flushdir,
// close, lock, unlock, chmod, delete, mkdir. A path that did not resolve is logged as its DOS
// text.
// nullptr switches logging off.
void SetFileOperationLog(std::vector<std::string>* log);

}  // namespace pc
