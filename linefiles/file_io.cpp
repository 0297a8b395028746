#include "file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

namespace balanceamento {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now and reports whether the close succeeded (it can report a
  // delayed write error, left in errno).
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// The error for a file that is not a regular one.
int NotRegularError(const struct stat& info) { return S_ISDIR(info.st_mode) ? EISDIR : EINVAL; }

}  // namespace

std::string Describe(const FileFailure& failure) {
  if (!failure) return {};
  // strerror follows LC_MESSAGES; std::error_code's message may not. No
  // path (no file chosen): the reason alone.
  const std::string reason = std::strerror(failure.error);
  return failure.path.empty() ? reason : failure.path.string() + ": " + reason;
}

bool FailFile(FileFailure* failure, const std::filesystem::path& path, int error) {
  if (failure) *failure = {path, error != 0 ? error : EIO};
  return false;
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, FileFailure* failure) {
  const auto unreadable = [&](int error) {
    FailFile(failure, path, error);
    return std::optional<std::string>();
  };
  if (path.empty()) return unreadable(ENOENT);
  // O_NONBLOCK keeps a FIFO from blocking the open; it is refused below.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return unreadable(errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return unreadable(errno);
  if (!S_ISREG(info.st_mode)) return unreadable(NotRegularError(info));

  std::string content;
  content.reserve(static_cast<size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return unreadable(errno);
    }
    if (got == 0) break;
    content.append(buffer, static_cast<size_t>(got));
  }
  return content;
}

std::optional<std::string> ReadTextFile(const std::filesystem::path& path, FileFailure* failure) {
  auto content = ReadFileBytes(path, failure);
  if (content) std::erase(*content, '\r');
  return content;
}

bool WriteFileTruncating(const std::filesystem::path& path, std::string_view bytes, FileFailure* failure) {
  if (path.empty()) return FailFile(failure, path, ENOENT);
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!fd.valid() || !WriteAll(fd.get(), bytes) || !fd.Close()) return FailFile(failure, path, errno);
  return true;
}

bool AppendLine(const std::filesystem::path& path, std::string_view header, std::string_view line,
                FileFailure* failure) {
  if (path.empty()) return FailFile(failure, path, ENOENT);
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
  if (!fd.valid()) return FailFile(failure, path, errno);
  int locked = 0;
  while ((locked = ::flock(fd.get(), LOCK_EX)) != 0 && errno == EINTR) {
  }
  if (locked != 0) return FailFile(failure, path, errno);
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return FailFile(failure, path, errno);
  if (status.st_size == 0 && !WriteAll(fd.get(), header)) return FailFile(failure, path, errno);
  // Closing releases the lock.
  if (!WriteAll(fd.get(), line) || !fd.Close()) return FailFile(failure, path, errno);
  return true;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, FileFailure* failure) {
  if (path.empty()) return FailFile(failure, path, ENOENT);
  std::error_code error;
  std::filesystem::path target = path;
  if (std::filesystem::is_symlink(path, error)) {
    target = std::filesystem::canonical(path, error);
    if (error) return FailFile(failure, path, error.value());
  }

  mode_t mode = 0;
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0) {
    if (!S_ISREG(existing.st_mode)) return FailFile(failure, path, NotRegularError(existing));
    mode = existing.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }

  std::string temporary = target.string() + ".XXXXXX";
  FileDescriptor fd(::mkstemp(temporary.data()));
  if (!fd.valid()) return FailFile(failure, path, errno);
  const bool written = WriteAll(fd.get(), bytes) && ::fchmod(fd.get(), mode) == 0 &&
                       ::fsync(fd.get()) == 0 && fd.Close();
  if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
    const int cause = errno;
    ::unlink(temporary.c_str());
    return FailFile(failure, path, cause);
  }
  return true;
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct stat infoA {}, infoB {};
  if (::stat(a.c_str(), &infoA) == 0 && ::stat(b.c_str(), &infoB) == 0)
    return infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
  std::error_code error;
  const auto normalA = std::filesystem::weakly_canonical(std::filesystem::absolute(a, error), error);
  const auto normalB = std::filesystem::weakly_canonical(std::filesystem::absolute(b, error), error);
  return !error && normalA == normalB;
}

std::vector<std::string_view> TextLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      // The piece after the last line break is a line only when it holds
      // something, or when the text has no line break at all.
      if (start < text.size() || lines.empty()) lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace balanceamento
