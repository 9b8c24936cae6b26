// DOS file services on the host's file system.
//
// Paths are DOS paths in CP866: an optional drive letter and colon, then names
// separated by backslashes (forward slashes work too). Drive X: is the host
// directory named by KVALIKS_DRIVE_X (X = A..Z); drive C: defaults to
// $HOME/.kvaliks/c when KVALIKS_DRIVE_C is not set; any other unmapped drive
// is not ready. A path without a drive is a host path, relative to the current
// directory or, after a leading backslash, from the host's root. Names are
// found without regard to case (ASCII and Cyrillic letters); new names are
// created as typed, in UTF-8 on the host.
//
// DOS attributes come from the host's mode bits for every user, root
// included: a file without write permission is read-only (opening it for
// reading and writing fails with 5), a directory without write permission, or
// on a read-only mounted file system, is write-protected (creating, deleting
// and making directories in it fail with 150).
//
// Every operation returns a result code in the run-time library's numbering
// (IOResult): 0 success, else one of DosResult. Nothing ever prompts.
#pragma once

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
  kDosDiskReadError = 100,
  kDosDiskWriteError = 101,
  kDosFileNotOpen = 103,
  kDosWriteProtected = 150,
  kDosDriveNotReady = 152,
};

// The host path for a DOS path, following existing entries without regard to
// case. For a name that does not exist yet the last component is kept as
// typed. Fails with 152 for an unmapped drive, 3 when a directory on the way
// is missing.
int ResolveDosPath(const ShortString& dos_path, std::filesystem::path& host_path);

// Identity of a host file (device and inode), to tell two names of one file.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// A file of fixed-size records (record size 1 for block files). Closed by its
// destructor when still open.
class RecordFile {
 public:
  explicit RecordFile(std::size_t record_size = 1);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;

  // Opens an existing file for reading and writing, positioned at record 0.
  int Open(const ShortString& dos_path);
  // Creates the file, or empties an existing one; open for reading and writing.
  int Create(const ShortString& dos_path);
  // Size in whole records (bytes after the last whole record do not count).
  int Size(std::int64_t& records);
  // Positions at a record number (0-based); past the end is allowed for Write.
  int Seek(std::int64_t record);
  // Reads whole records into buffer (its size a multiple of the record size);
  // records_read tells how many came. Reading fewer than asked is not an
  // error (the end of the file); a device error is.
  int Read(std::span<std::uint8_t> buffer, std::size_t& records_read);
  // Writes whole records from buffer; records_written tells how many went.
  // Writing fewer than given (a full disk) is 101.
  int Write(std::span<const std::uint8_t> buffer, std::size_t& records_written);
  // Makes what was written durable on stable storage (fsync).
  int Flush();
  int Close();
  bool IsOpen() const;
  std::optional<FileIdentity> Identity() const;
  const std::filesystem::path& HostPath() const { return host_path_; }

 private:
  std::size_t record_size_;
  int fd_ = -1;
  std::filesystem::path host_path_;
};

// A text file: lines written with CR LF and no end mark; read by lines that
// end with CR LF or LF alone, up to a Ctrl-Z mark, at most 255 characters of a
// line kept (the rest of that line skipped).
class TextFile {
 public:
  TextFile();
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  int OpenRead(const ShortString& dos_path);
  int Create(const ShortString& dos_path);
  // The next line; at the end of the file an empty line and Eof() true.
  int ReadLine(ShortString& line);
  bool Eof();
  int WriteLine(const ShortString& line);
  int Write(const ShortString& text);
  int Close();
  bool IsOpen() const;

 private:
  int Fill();
  int fd_ = -1;
  bool writing_ = false;
  std::vector<std::uint8_t> buffer_;
  std::size_t pos_ = 0;
  bool eof_ = false;
  std::filesystem::path host_path_;
};

int DeleteFile(const ShortString& dos_path);
int MakeDirectory(const ShortString& dos_path);
// fsync of a directory, so that a new entry in it survives a power cut.
int FlushDirectory(const ShortString& dos_path);
bool FileExists(const ShortString& dos_path);

// Tests: every file operation appends a line ("create <host path>", "write
// <host path> <records>", "flush <host path>", "delete <host path>", ...) to
// the log while one is set. nullptr switches logging off.
void SetFileOperationLog(std::vector<std::string>* log);

}  // namespace pc
