// Text files: lines with CR LF, read back with CR LF or LF, up to Ctrl-Z.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/dos/files.h"
#include "platform/dos/host_files.h"
#include "platform/dos/text_lines.h"
#include "platform/poll.h"

namespace pc {
namespace {
// A read asks for at most this much, and Write flushes once this much is held. A longer line is
// read over several fills.
constexpr std::size_t kBufferSize = 4096;
}  // namespace

TextFile::TextFile() = default;

TextFile::~TextFile() {
  // The result is lost here, so a caller that must know whether the last bytes were written calls
  // Close itself.
  if (IsOpen()) Close();
}

TextFile::TextFile(TextFile&& other) noexcept {
  *this = std::move(other);
}

TextFile& TextFile::operator=(TextFile&& other) noexcept {
  // Without this check a move onto itself would close the file it is meant to keep.
  if (this != &other) {
    if (IsOpen()) Close();
    // The descriptor gets a single owner: with -1 left in other, its destructor closes nothing.
    fd_ = std::exchange(other.fd_, -1);
    writing_ = other.writing_;
    buffer_ = std::move(other.buffer_);
    pos_ = other.pos_;
    eof_ = other.eof_;
    error_ = other.error_;
    host_path_ = std::move(other.host_path_);
    other.Reset();
  }
  return *this;
}

void TextFile::Reset() {
  fd_ = -1;
  writing_ = false;
  buffer_.clear();
  pos_ = 0;
  eof_ = false;
  error_ = kDosOk;
}

bool TextFile::IsOpen() const {
  return fd_ >= 0;
}

int TextFile::OpenRead(const ShortString& dos_path) {
  if (IsOpen()) Close();
  dosfs::Target t;
  int r = dosfs::Locate(dos_path, t);
  if (r == kDosOk && !t.exists) r = kDosFileNotFound;
  if (r == kDosOk && !S_ISREG(t.st.st_mode)) r = kDosAccessDenied;
  int fd = -1;
  if (r == kDosOk) {
    fd = ::open(t.host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) r = dosfs::ResultFromErrno(errno, kDosFileNotFound, kDosDiskReadError);
  }
  if (r != kDosOk) {
    dosfs::LogResult("open", t, dos_path, r);
    return r;
  }
  // Nothing is set until the open has succeeded, so a failed one leaves the object closed.
  Reset();
  fd_ = fd;
  host_path_ = t.host;
  buffer_.reserve(kBufferSize);
  dosfs::Log("open", host_path_, kDosOk);
  return kDosOk;
}

int TextFile::Create(const ShortString& dos_path) {
  if (IsOpen()) Close();
  dosfs::Target t;
  int fd = -1;
  if (int r = dosfs::CreateLogged(dos_path, t, fd); r != kDosOk) return r;
  Reset();
  fd_ = fd;
  writing_ = true;
  host_path_ = t.host;
  buffer_.reserve(kBufferSize);
  return kDosOk;
}

// Refills the buffer from the start. An empty buffer with kDosOk means the end of the file; after
// a failure the buffer is empty too, so callers check the result as well.
int TextFile::Fill() {
  buffer_.resize(kBufferSize);
  pos_ = 0;
  for (;;) {
    ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n >= 0) {
      buffer_.resize(static_cast<std::size_t>(n));
      return kDosOk;
    }
    if (errno != EINTR) {
      buffer_.clear();
      return dosfs::ResultFromErrno(errno, kDosDiskReadError, kDosDiskReadError);
    }
  }
}

int TextFile::ReadLine(ShortString& line) {
  line = ShortString();
  if (!IsOpen()) return kDosFileNotOpen;
  if (writing_) return kDosFileNotOpenForInput;
  // A read error met by Eof is reported here once. Later calls then find eof_ set and give empty
  // lines with kDosOk.
  if (error_ != kDosOk) return std::exchange(error_, kDosOk);
  if (eof_) return kDosOk;
  // The splitter outlives each fill, so a CR ending one buffer and the LF opening the next still
  // make one line end.
  dosfs::LineSplitter splitter;
  for (;;) {
    if (pos_ == buffer_.size()) {
      // A line may run for gigabytes: the reading is a stop point.
      StopPoint();
      int r = Fill();
      if (r != kDosOk || buffer_.empty()) {
        // The file ended or the read failed in mid-line. What was gathered is still handed over: a
        // last "abc" without a line end comes back as "abc".
        eof_ = true;
        splitter.Finish();
        line = splitter.line();
        return r;
      }
    }
    switch (splitter.Scan(buffer_, pos_)) {
      case dosfs::LineSplitter::Event::kNeedMore:
        break;
      case dosfs::LineSplitter::Event::kEnd:
        // Bytes after the Ctrl-Z may still be in the buffer; eof_ keeps them from being read as
        // text.
        eof_ = true;
        [[fallthrough]];
      case dosfs::LineSplitter::Event::kLine:
        line = splitter.line();
        return kDosOk;
    }
  }
}

// Looks ahead, filling the buffer when it is used up, since only a read shows the end. A failed
// read counts as the end and leaves its code for the next ReadLine.
bool TextFile::Eof() {
  if (!IsOpen() || writing_ || eof_) return true;
  if (pos_ == buffer_.size()) {
    int r = Fill();
    if (r != kDosOk) error_ = r;
    if (r != kDosOk || buffer_.empty()) {
      eof_ = true;
      return true;
    }
  }
  if (buffer_[pos_] == dosfs::kCtrlZ) eof_ = true;
  return eof_;
}

int TextFile::FlushOut() {
  // The first failure sticks until Close: later writes return its code and send nothing more to
  // the file.
  if (buffer_.empty() || error_ != kDosOk) return error_;
  error_ = dosfs::WriteAll(fd_, buffer_);
  dosfs::Log("write", host_path_, error_, buffer_.size());
  buffer_.clear();
  return error_;
}

int TextFile::Write(const ShortString& text) {
  if (!IsOpen()) return kDosFileNotOpen;
  if (!writing_) return kDosFileNotOpenForOutput;
  // Text is only collected here, so a failed disk write may first show in a later Write or in
  // Close.
  if (error_ != kDosOk) return error_;
  buffer_.insert(buffer_.end(), text.begin(), text.end());
  return buffer_.size() >= kBufferSize ? FlushOut() : kDosOk;
}

int TextFile::WriteLine(const ShortString& line) {
  int r = Write(line);
  return r != kDosOk ? r : Write("\r\n"_cp);
}

int TextFile::Close() {
  if (!IsOpen()) return kDosFileNotOpen;
  // The text still held must go out before the descriptor is closed. If this fails, its code is
  // kept over an error from close.
  int r = writing_ ? FlushOut() : kDosOk;
  if (::close(fd_) != 0 && errno != EINTR && r == kDosOk)
    r = dosfs::ResultFromErrno(errno, kDosDiskWriteError, kDosDiskWriteError);
  dosfs::Log("close", host_path_, r);
  Reset();
  return r;
}

}  // namespace pc
