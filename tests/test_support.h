#pragma once

// Helpers shared by the tests: a temporary directory per test and whole-file
// reads and writes.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "work_directory.h"

namespace balanceamento::testing {

// The sanitizer builds run the longest suites in a short form, one case in
// this many; the plain build runs every case.
#ifdef BALANCEAMENTO_SHORT_TESTS
inline constexpr int LongSuiteStride = 10;
#else
inline constexpr int LongSuiteStride = 1;
#endif

class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "balanceamento-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  ~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The line of the classic worked example: five tasks, cycle time 10.
inline constexpr std::string_view ExampleLine =
    "1\tA\t5\t-\n"
    "2\tB\t4\t-\n"
    "3\tC\t6\t-\n"
    "4\tD\t3\t1\n"
    "5\tE\t2\t2,3\n"
    "\n";

// Its report when the third available task (task 3) comes first: the
// fewest stations it can have.
inline constexpr std::string_view ExampleReport =
    "Estacao 1:\n\tProcesso 3\tTempo = 6.0000\n\tProcesso 2\tTempo = 4.0000\n"
    "\t\t\tTempo da estacao = 10.0000\n\n"
    "Estacao 2:\n\tProcesso 1\tTempo = 5.0000\n\tProcesso 4\tTempo = 3.0000\n"
    "\tProcesso 5\tTempo = 2.0000\n\t\t\tTempo da estacao = 10.0000\n\n";

// Whether the four column files are on disk.
inline bool ColumnFilesExist(const WorkDirectory& work) {
  for (Column column : AllColumns)
    if (!std::filesystem::exists(work.ColumnFile(column))) return false;
  return true;
}

}  // namespace balanceamento::testing
