#pragma once

// Small POSIX file helpers shared by the line files, the engine and the
// report. Only regular files are read: a directory, a device or a FIFO is
// treated as a file that cannot be opened, so nothing blocks or runs forever.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace balanceamento {

// Why a file operation failed: the file and the system's error number (an
// errno value). Operations below fill one, when given, on failure; a file
// that is not a regular one fails with EISDIR for a directory, EINVAL
// otherwise.
struct FileFailure {
  std::filesystem::path path;
  int error = 0;  // 0: no failure recorded

  explicit operator bool() const { return error != 0; }
};

// "path: reason" (the reason alone for an empty path), the reason as the
// system words it, in the language of the LC_MESSAGES locale when a
// translation exists; empty for no failure.
std::string Describe(const FileFailure& failure);

// Fills `failure`, when given, and returns false: for failing in one step.
bool FailFile(FileFailure* failure, const std::filesystem::path& path, int error);

// The whole content of a regular file, or nothing when it cannot be opened
// for reading or is not a regular file.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, FileFailure* failure = nullptr);

// The same content with every CR removed: line files written on Windows
// (CR LF) read exactly like those written here (LF).
std::optional<std::string> ReadTextFile(const std::filesystem::path& path, FileFailure* failure = nullptr);

// Writes the bytes to a temporary file beside `path`, flushes it to disk and
// renames it over `path`, so readers see either the old or the new content,
// never a part. A symbolic link is followed and its target replaced; the
// mode of an existing file is kept. Returns false, leaving `path` untouched,
// when anything fails.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, FileFailure* failure = nullptr);

// Creates or truncates `path` and writes the bytes. Used for the work files,
// whose earlier content has no value.
bool WriteFileTruncating(const std::filesystem::path& path, std::string_view bytes, FileFailure* failure = nullptr);

// Appends `line` to `path`, created when missing, holding an exclusive lock
// on the file while it writes, so that processes appending to one file at
// once never mix their lines. An empty file first gets `header`.
bool AppendLine(const std::filesystem::path& path, std::string_view header, std::string_view line,
                FileFailure* failure = nullptr);

// True when both paths name the same file: the same inode when both exist,
// otherwise the same normalised absolute path.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// The lines of a text: the pieces between line breaks. A final line break
// opens no further line, and an empty text is one empty line.
std::vector<std::string_view> TextLines(std::string_view text);

}  // namespace balanceamento
