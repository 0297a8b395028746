#pragma once

// A work directory for fuzz targets, made once per process (on tmpfs when
// /dev/shm exists, so the many small files cost little).

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "work_directory.h"

namespace balanceamento::fuzzing {

inline const WorkDirectory& FuzzWorkDirectory() {
  static const WorkDirectory work = [] {
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    std::string pattern = (base / "balanceamento-fuzz-XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    if (!made) std::abort();
    const std::filesystem::path path = made;
    std::atexit([] { std::filesystem::remove_all(FuzzWorkDirectory().path()); });
    return WorkDirectory(path);
  }();
  return work;
}

// Stops the fuzzer with a crash that it records, with the broken invariant.
[[noreturn]] inline void Broken(const char* invariant) {
  std::fprintf(stderr, "invariant broken: %s\n", invariant);
  std::abort();
}

}  // namespace balanceamento::fuzzing
