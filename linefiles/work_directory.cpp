#include "work_directory.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "file_io.h"

namespace balanceamento {

std::string_view ColumnFileName(Column column) {
  switch (column) {
    case Column::Elementos: return "Elementos.txt";
    case Column::Descricao: return "Descricao.txt";
    case Column::Tempo: return "Tempo.txt";
    case Column::Pred: return "Pred.txt";
  }
  return {};
}

WorkDirectory WorkDirectory::ForCurrentUser() {
  std::filesystem::path base;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') {
    base = data;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
      const passwd* entry = ::getpwuid(::getuid());
      home = entry ? entry->pw_dir : "/";
    }
    base = std::filesystem::path(home) / ".local" / "share";
  }
  return Created(base / "balanceamento");
}

WorkDirectory WorkDirectory::Created(std::filesystem::path directory) {
  WorkDirectory work(std::move(directory));
  std::filesystem::create_directories(work.directory_, work.creationError_);
  return work;
}

bool WorkDirectory::IsWorkFile(const std::filesystem::path& file) const {
  for (Column column : AllColumns)
    if (SameFile(file, ColumnFile(column))) return true;
  return SameFile(file, ResultsFile());
}

void WorkDirectory::DeleteColumnFiles() const {
  for (Column column : AllColumns) {
    std::error_code ignored;
    std::filesystem::remove(ColumnFile(column), ignored);
  }
}

WorkLock::WorkLock(const WorkDirectory& work) {
  // Read-only is enough for flock, and lets a lock file that another user
  // created (in a shared work directory) still be used.
  const int fd = ::open(work.LockFile().c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) {
    // A directory that could not be created is the cause to report.
    error_ = work.CreationError() ? work.CreationError() : std::error_code(errno, std::generic_category());
    return;
  }
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    error_ = std::error_code(errno, std::generic_category());
    ::close(fd);
    return;
  }
  fd_ = fd;
}

WorkLock::~WorkLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace balanceamento
