// Files of fixed-size records.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include "platform/dos/files.h"
#include "platform/dos/host_files.h"

namespace pc {

// A size of 0 becomes 1, because the other methods divide by record_size_ and take remainders with
// it.
RecordFile::RecordFile(std::size_t record_size) : record_size_(record_size ? record_size : 1) {}

// The result of Close is lost here, so a caller who must know of a late write error calls Close
// itself.
RecordFile::~RecordFile() {
  if (IsOpen()) Close();
}

// The source gives up its descriptor and is left closed, so only one object ever closes it.
RecordFile::RecordFile(RecordFile&& other) noexcept
    : record_size_(other.record_size_),
      fd_(std::exchange(other.fd_, -1)),
      write_protected_(other.write_protected_),
      append_(other.append_),
      position_(other.position_),
      host_path_(std::move(other.host_path_)) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    // The file held so far is closed first, or its descriptor would leak when fd_ is overwritten.
    if (IsOpen()) Close();
    record_size_ = other.record_size_;
    fd_ = std::exchange(other.fd_, -1);
    write_protected_ = other.write_protected_;
    append_ = other.append_;
    position_ = other.position_;
    host_path_ = std::move(other.host_path_);
  }
  return *this;
}

bool RecordFile::IsOpen() const {
  return fd_ >= 0;
}

int RecordFile::Open(const ShortString& dos_path, FinalLink link, WriteWhere where) {
  return OpenFile(dos_path, link, where, false);
}

// Opening for reading and writing is still tried first; to_read only lets a file that refuses
// writing open write-protected instead of failing.
int RecordFile::OpenToRead(const ShortString& dos_path, FinalLink link) {
  return OpenFile(dos_path, link, WriteWhere::kAtPosition, true);
}

// r keeps the first failure, and later checks run only while it is kDosOk. The fields are set only
// after full success, so a failed open leaves the object closed, with its earlier file already
// gone.
int RecordFile::OpenFile(const ShortString& dos_path, FinalLink link, WriteWhere where,
                         bool to_read) {
  if (IsOpen()) Close();
  dosfs::Target t;
  int r = dosfs::Locate(dos_path, t);
  const bool refuse_link = link == FinalLink::kRefuse;
  // Tested before existence: under kRefuse a link gives kDosAccessDenied even when t.exists is
  // false.
  if (r == kDosOk && refuse_link && t.link) r = kDosAccessDenied;
  if (r == kDosOk && !t.exists) r = kDosFileNotFound;
  if (r == kDosOk && !S_ISREG(t.st.st_mode)) r = kDosAccessDenied;
  // A read-only file opens only for a program that just reads it.
  const bool read_only = r == kDosOk && !dosfs::ModeAllowsWrite(t.st);
  if (read_only && !to_read) r = kDosAccessDenied;
  int fd = -1;
  bool write_protected = false;
  if (r == kDosOk) {
    // O_NOFOLLOW also refuses a link put in place after the look-up.
    const int flags = O_CLOEXEC | (refuse_link ? O_NOFOLLOW : 0);
    const bool append = where == WriteWhere::kAtEnd;
    int err = 0;
    if (!read_only) {
      // With O_APPEND the kernel puts each write at the current end of the file, whatever
      // position_ says.
      fd = ::open(t.host.c_str(), O_RDWR | flags | (append ? O_APPEND : 0));
      if (fd < 0) err = errno;
    }
    // EROFS leads to a read-only open for both kinds of caller, but EACCES and EPERM only when
    // to_read is set; otherwise they stay errors.
    const bool refused = read_only || err == EROFS || (to_read && (err == EACCES || err == EPERM));
    if (fd < 0 && refused) {
      // A read-only mounted file system is a write-protected disk: the file
      // opens and its writes fail. So does a file that is only read where
      // writing it is refused (a distribution on a CD or a read-only share).
      fd = ::open(t.host.c_str(), O_RDONLY | flags);
      write_protected = true;
    }
    // errno still belongs to whichever open ran last, as no other call comes between.
    if (fd < 0) r = dosfs::ResultFromNoFollowOpen(errno, kDosFileNotFound, kDosDiskReadError);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
      // Replaced by something else than a file between the look-up and the open.
      ::close(fd);
      fd = -1;
      r = kDosAccessDenied;
    }
  }
  if (r != kDosOk) {
    dosfs::LogResult("open", t, dos_path, r);
    return r;
  }
  fd_ = fd;
  write_protected_ = write_protected;
  append_ = where == WriteWhere::kAtEnd;
  position_ = 0;
  host_path_ = t.host;
  dosfs::Log("open", host_path_, kDosOk);
  return kDosOk;
}

// Takes ownership of fd. Any earlier file must be closed already, as both callers see to, or its
// descriptor would be lost.
void RecordFile::TakeCreated(int fd, std::filesystem::path host_path) {
  fd_ = fd;
  write_protected_ = false;
  append_ = false;
  position_ = 0;
  host_path_ = std::move(host_path);
}

// The earlier file is closed even when the creation then fails, which leaves the object closed.
int RecordFile::Create(const ShortString& dos_path) {
  if (IsOpen()) Close();
  dosfs::Target t;
  int fd = -1;
  if (int r = dosfs::CreateLogged(dos_path, t, fd); r != kDosOk) return r;
  TakeCreated(fd, std::move(t.host));
  return kDosOk;
}

int RecordFile::CreateUnless(const ShortString& dos_path, const FileIdentity& keep) {
  if (IsOpen()) Close();
  dosfs::Target t;
  int fd = -1;
  if (int r = dosfs::CreateLoggedUnless(dos_path, keep, t, fd); r != kDosOk) return r;
  TakeCreated(fd, std::move(t.host));
  return kDosOk;
}

int RecordFile::CreateNew(const ShortString& dos_path, WriteWhere where) {
  if (IsOpen()) Close();
  dosfs::Target t;
  int fd = -1;
  const bool append = where == WriteWhere::kAtEnd;
  int r = dosfs::Locate(dos_path, t);
  if (r == kDosOk) r = dosfs::CreateExclusive(t, append, fd);
  // Logged before the return, so failures are recorded too.
  dosfs::LogResult("createnew", t, dos_path, r);
  if (r != kDosOk) return r;
  fd_ = fd;
  write_protected_ = false;
  // Set here and not through TakeCreated, which would clear append_.
  append_ = append;
  position_ = 0;
  host_path_ = t.host;
  return kDosOk;
}

int RecordFile::Size(std::int64_t& records) {
  records = 0;
  if (!IsOpen()) return kDosFileNotOpen;
  struct stat st {};
  if (::fstat(fd_, &st) != 0)
    return dosfs::ResultFromErrno(errno, kDosDiskReadError, kDosDiskReadError);
  // A partial record at the end is not counted: 1000 bytes in records of 128 give 7.
  records = static_cast<std::int64_t>(st.st_size) / static_cast<std::int64_t>(record_size_);
  return kDosOk;
}

// Unlike Size, this includes the bytes of a partial record at the end.
int RecordFile::SizeInBytes(std::int64_t& bytes) {
  bytes = 0;
  if (!IsOpen()) return kDosFileNotOpen;
  struct stat st {};
  if (::fstat(fd_, &st) != 0)
    return dosfs::ResultFromErrno(errno, kDosDiskReadError, kDosDiskReadError);
  bytes = static_cast<std::int64_t>(st.st_size);
  return kDosOk;
}

int RecordFile::Truncate(std::int64_t records) {
  if (!IsOpen()) return kDosFileNotOpen;
  const auto size = static_cast<std::int64_t>(record_size_);
  // Dividing the limit avoids an overflow in records * size. With records of 128 bytes and a
  // 64-bit off_t, 72057594037927935 is the greatest count let through.
  if (records < 0 || records > std::numeric_limits<off_t>::max() / size) return kDosSeekError;
  int r = write_protected_ ? kDosWriteProtected : kDosOk;
  // A count beyond the present size makes the file longer, filled with zeros. position_ is left
  // alone either way.
  if (r == kDosOk && ::ftruncate(fd_, static_cast<off_t>(records * size)) != 0)
    r = dosfs::ResultFromErrno(errno, kDosDiskWriteError, kDosDiskWriteError);
  if (dosfs::Logging()) dosfs::Log("truncate", host_path_, r, static_cast<std::uint64_t>(records));
  return r;
}

// Only position_ changes, without a system call, and a record past the end of the file is
// accepted. Reads and positioned writes pass this offset on themselves.
int RecordFile::Seek(std::int64_t record) {
  if (!IsOpen()) return kDosFileNotOpen;
  const auto size = static_cast<std::int64_t>(record_size_);
  if (record < 0 || record > std::numeric_limits<std::int64_t>::max() / size) return kDosSeekError;
  position_ = record * size;
  return kDosOk;
}

std::int64_t RecordFile::Position() const {
  return position_ / static_cast<std::int64_t>(record_size_);
}

int RecordFile::Read(std::span<std::uint8_t> buffer, std::size_t& records_read) {
  records_read = 0;
  if (!IsOpen()) return kDosFileNotOpen;
  // The tail of the buffer that cannot hold a whole record is left unused: 300 bytes with records
  // of 128 ask for 256.
  std::span<std::uint8_t> whole = buffer.first(buffer.size() - buffer.size() % record_size_);
  std::size_t bytes = 0;
  int r = dosfs::ReadAt(fd_, whole, position_, bytes);
  records_read = bytes / record_size_;
  // Only whole records move the position. If 200 bytes arrive, one record counts and the next read
  // starts again 128 bytes further on.
  position_ += static_cast<std::int64_t>(records_read * record_size_);
  if (dosfs::Logging()) dosfs::Log("read", host_path_, r, records_read);
  return r;
}

// A write-protected file refuses even an empty buffer; on other files a buffer below one record
// writes nothing and gives kDosOk.
int RecordFile::Write(std::span<const std::uint8_t> buffer, std::size_t& records_written) {
  records_written = 0;
  if (!IsOpen()) return kDosFileNotOpen;
  std::span<const std::uint8_t> whole = buffer.first(buffer.size() - buffer.size() % record_size_);
  int r = kDosOk;
  if (write_protected_) {
    r = kDosWriteProtected;
  } else if (!whole.empty() && append_) {
    std::size_t bytes = 0;
    std::int64_t end = -1;
    r = dosfs::AppendAt(fd_, whole, record_size_, bytes, end);
    records_written = bytes / record_size_;
    const std::size_t partial = bytes % record_size_;
    // Where the records went is known from the offset the host reports
    // (never unknown for a regular file; were it, the position stays).
    if (end >= 0) {
      // With records of 128, an append that fails after 300 bytes and ends at 1324 has 2 whole
      // records and 44 bytes over. The cut and the new position are both at 1280.
      if (r != kDosOk) CutPartialRecord(end - static_cast<std::int64_t>(partial), partial);
      position_ = end - static_cast<std::int64_t>(partial);
    }
  } else if (!whole.empty()) {
    std::size_t bytes = 0;
    r = dosfs::WriteAt(fd_, whole, position_, bytes);
    records_written = bytes / record_size_;
    const std::int64_t end = position_ + static_cast<std::int64_t>(records_written * record_size_);
    if (r != kDosOk) CutPartialRecord(end, bytes % record_size_);
    // Set to the end of the last whole record even after a failure, so a retry begins with the
    // record that was broken off.
    position_ = end;
  }
  if (dosfs::Logging()) dosfs::Log("write", host_path_, r, records_written);
  return r;
}

void RecordFile::CutPartialRecord(std::int64_t end, std::size_t partial) {
  struct stat st {};
  // If the file reaches beyond the partial record, later records follow it and cutting would
  // destroy them. With end 1280 and partial 44, a file of 1324 bytes is cut to 1280, one of 2560
  // is left as it is.
  if (partial != 0 && ::fstat(fd_, &st) == 0 &&
      st.st_size <= end + static_cast<std::int64_t>(partial)) {
    // Nothing follows the part of the record: cut it off, so that the file
    // ends at the last whole record.
    (void)::ftruncate(fd_, static_cast<off_t>(end));
  }
}

// The buffer's size sets the number of records here, even when the kernel does the copying and the
// buffer stays untouched.
int RecordFile::CopyFrom(RecordFile& source, std::span<std::uint8_t> buffer,
                         std::size_t& records_copied) {
  return CopyFrom(source, buffer.size() / record_size_, buffer, records_copied);
}

int RecordFile::CopyFrom(RecordFile& source, std::size_t records, std::span<std::uint8_t> buffer,
                         std::size_t& records_copied) {
  records_copied = 0;
  if (!IsOpen() || !source.IsOpen()) return kDosFileNotOpen;
  // Record counts and positions would not match between files of different record sizes.
  if (source.record_size_ != record_size_) return kDosAccessDenied;
  if (write_protected_) return kDosWriteProtected;
  // Keeps the product on the next line from wrapping round to a small size.
  if (records > std::numeric_limits<std::size_t>::max() / record_size_) return kDosSeekError;
  const std::size_t want = records * record_size_;
  std::size_t bytes = 0;
  bool declined = false;
  int r = dosfs::CopyInKernel(source.fd_, source.position_, fd_, position_, want, bytes, declined);
  // Only whole records count: a part of one (the source ending within it, or
  // a failure) is left in neither position, and cut off the destination.
  const std::size_t whole = bytes - bytes % record_size_;
  CutPartialRecord(position_ + static_cast<std::int64_t>(whole), bytes % record_size_);
  records_copied = whole / record_size_;
  // Both positions move by the same amount before the loop below, whose Read and Write carry on
  // from them.
  source.position_ += static_cast<std::int64_t>(whole);
  position_ += static_cast<std::int64_t>(whole);
  if (dosfs::Logging()) dosfs::Log("copy", host_path_, r, records_copied);
  if (r != kDosOk || !declined) return r;
  // The rest through the buffer, from the last whole record on, until the
  // source gives fewer than a buffer-full.
  const std::size_t piece = buffer.size() - buffer.size() % record_size_;
  // With 640 bytes left, a buffer of 300 and records of 128, the pieces are 256, 256 and 128. A
  // buffer below one record makes piece 0 and skips the loop, so the shortfall shows only in
  // records_copied.
  for (std::size_t left = want - whole; left > 0 && piece > 0;) {
    const std::size_t ask = std::min(left, piece);
    std::size_t read = 0, written = 0;
    r = source.Read(buffer.first(ask), read);
    // Records that arrived before a read error are still written, and the read error is the one
    // returned.
    if (read > 0) {
      const int w =
          Write(std::span<const std::uint8_t>(buffer).first(read * record_size_), written);
      if (r == kDosOk) r = w;
    }
    records_copied += written;
    // Fewer bytes than asked for means the source has ended; that is no error, and records_copied
    // tells how far it got.
    if (r != kDosOk || read * record_size_ < ask) break;
    left -= ask;
  }
  return r;
}

// Starts writing out the changed pages of the whole file without waiting for them, and drops
// errors. Only Flush tells whether the data reached the disk.
void RecordFile::StartFlush() {
  if (IsOpen()) (void)::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

// Covers the file itself; the name of a newly created file needs FlushDirectory as well.
int RecordFile::Flush() {
  if (!IsOpen()) return kDosFileNotOpen;
  int r = kDosOk;
  if (::fsync(fd_) != 0) r = dosfs::ResultFromErrno(errno, kDosDiskWriteError, kDosDiskWriteError);
  dosfs::Log("flush", host_path_, r);
  return r;
}

int RecordFile::FlushDirectory() {
  if (!IsOpen()) return kDosFileNotOpen;
  std::filesystem::path dir = host_path_.parent_path();
  // A bare file name has an empty parent path, which stands for the current directory.
  if (dir.empty()) dir = ".";
  int r = dosfs::SyncDirectory(dir);
  dosfs::Log("flushdir", dir, r);
  return r;
}

int RecordFile::Close() {
  if (!IsOpen()) return kDosFileNotOpen;
  int r = kDosOk;
  // fd_ is cleared before the result is known, because Linux frees the descriptor even when close
  // fails. A second close could hit a descriptor opened since, so EINTR counts as success.
  if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR)
    r = dosfs::ResultFromErrno(errno, kDosDiskWriteError, kDosDiskWriteError);
  dosfs::Log("close", host_path_, r);
  return r;
}

// Taken from the open descriptor and not from the path, so it stays right when the file is
// renamed.
std::optional<FileIdentity> RecordFile::Identity() const {
  struct stat st {};
  if (!IsOpen() || ::fstat(fd_, &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace pc
