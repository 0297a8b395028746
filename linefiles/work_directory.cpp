#include "work_directory.h"

#include <pwd.h>
#include <unistd.h>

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
  WorkDirectory directory(base / "balanceamento");
  std::error_code ignored;
  std::filesystem::create_directories(directory.path(), ignored);
  return directory;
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

}  // namespace balanceamento
