#pragma once

// The work directory holds the four column files of an operation and the
// results file of the last completed run. It is a value, so tests work in a
// directory of their own.

#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace balanceamento {

// The four column files, always taken in this order.
enum class Column { Elementos = 0, Descricao = 1, Tempo = 2, Pred = 3 };
inline constexpr std::array<Column, 4> AllColumns = {Column::Elementos, Column::Descricao,
                                                     Column::Tempo, Column::Pred};

inline constexpr std::string_view ResultsFileName = "balanceamento.txt";

// The lock file through which operations on one work directory take turns
// (see WorkLock). Hidden, so the file lists do not show it.
inline constexpr std::string_view LockFileName = ".balanceamento.lock";

std::string_view ColumnFileName(Column column);

class WorkDirectory {
 public:
  explicit WorkDirectory(std::filesystem::path directory) : directory_(std::move(directory)) {}

  // $XDG_DATA_HOME/balanceamento, or ~/.local/share/balanceamento when the
  // variable is unset or not absolute; created when missing. A failure to
  // create it is kept (CreationError) and makes every operation fail when
  // it takes the WorkLock.
  static WorkDirectory ForCurrentUser();

  // The same for a directory named by the user (the batch tool's
  // --work-dir): created when missing, a failure kept.
  static WorkDirectory Created(std::filesystem::path directory);

  const std::filesystem::path& path() const { return directory_; }
  const std::error_code& CreationError() const { return creationError_; }
  std::filesystem::path LockFile() const { return directory_ / LockFileName; }
  std::filesystem::path ColumnFile(Column column) const { return directory_ / ColumnFileName(column); }
  std::filesystem::path ResultsFile() const { return directory_ / ResultsFileName; }

  // True when `file` is one of the four column files or the results file:
  // using one of them as a line file would destroy it.
  bool IsWorkFile(const std::filesystem::path& file) const;

  // Deletes the four column files; results are not looked at.
  void DeleteColumnFiles() const;

 private:
  std::filesystem::path directory_;
  std::error_code creationError_;
};

// One operation's hold on the work directory: a run (split, load, run,
// report), the editor's open or the editor's save. The column files have
// fixed names, so two operations on one directory (two windows, the program
// and the batch tool, two batch runs) would read each other's lines; each
// takes this lock first and keeps it until it has deleted or left its
// column files.
//
// It is an advisory lock (flock) on the lock file, taken when constructed
// and released when destroyed. Construction waits while another process or
// another WorkLock holds it. The system drops the lock of a process that
// dies, so a crash never blocks the next operation. When the lock file
// cannot be created or locked, Held() is false and Error() says why: the
// directory cannot be used, and the operation must fail.
class WorkLock {
 public:
  explicit WorkLock(const WorkDirectory& work);
  ~WorkLock();
  WorkLock(const WorkLock&) = delete;
  WorkLock& operator=(const WorkLock&) = delete;

  bool Held() const { return fd_ >= 0; }
  const std::error_code& Error() const { return error_; }

 private:
  int fd_ = -1;
  std::error_code error_;
};

}  // namespace balanceamento
