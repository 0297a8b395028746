#pragma once

// The work directory holds the four column files of an operation and the
// results file of the last completed run. It is a value, so tests work in a
// directory of their own.

#include <array>
#include <filesystem>
#include <string_view>

namespace balanceamento {

// The four column files, always taken in this order.
enum class Column { Elementos = 0, Descricao = 1, Tempo = 2, Pred = 3 };
inline constexpr std::array<Column, 4> AllColumns = {Column::Elementos, Column::Descricao,
                                                     Column::Tempo, Column::Pred};

inline constexpr std::string_view ResultsFileName = "balanceamento.txt";

std::string_view ColumnFileName(Column column);

class WorkDirectory {
 public:
  explicit WorkDirectory(std::filesystem::path directory) : directory_(std::move(directory)) {}

  // $XDG_DATA_HOME/balanceamento, or ~/.local/share/balanceamento when the
  // variable is unset or not absolute; created when missing (a failure to
  // create it shows later as files that cannot be opened).
  static WorkDirectory ForCurrentUser();

  const std::filesystem::path& path() const { return directory_; }
  std::filesystem::path ColumnFile(Column column) const { return directory_ / ColumnFileName(column); }
  std::filesystem::path ResultsFile() const { return directory_ / ResultsFileName; }

  // True when `file` is one of the four column files or the results file:
  // using one of them as a line file would destroy it.
  bool IsWorkFile(const std::filesystem::path& file) const;

  // Deletes the four column files; results are not looked at.
  void DeleteColumnFiles() const;

 private:
  std::filesystem::path directory_;
};

}  // namespace balanceamento
