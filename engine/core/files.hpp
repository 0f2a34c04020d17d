#pragma once
// File helpers. Every write is atomic: temporary file in the same folder, flushed to
// disk, renamed over the old one, so a crash leaves the old or the new content.
#include <optional>
#include <string>
#include <string_view>

namespace eng::files {

bool Exists(const std::string& path);
// Whole file, or nullopt (err gets the reason) when it cannot be read.
std::optional<std::string> Read(const std::string& path, std::string* err = nullptr, size_t maxBytes = 64u << 20);
bool WriteAtomic(const std::string& path, std::string_view content, std::string* err = nullptr);
// Deletes the temporary files that writes of `path` cut short by a crash left behind
// ("PlayerData.json.tmp<pid>_<n>" of processes that no longer run); returns how many.
// Readers of a saved file call it before reading, so crashes never pile up litter.
int RemoveLeftoverTemps(const std::string& path);
// Creates the folder and its parents; false (err gets the reason) when the path cannot be
// a folder: permission denied, a name too long, a symlink loop, a file in the way.
bool MakeDirs(const std::string& path, std::string* err = nullptr);
bool Rename(const std::string& from, const std::string& to);
// Most recovery copies kept per file ("PlayerData.json.bad", ".bad.2", ".bad.3", ...).
constexpr int kMaxAsideCopies = 8;
// Moves a damaged file aside under the next free recovery number, dropping the oldest
// copies beyond kMaxAsideCopies.
// Returns the new name, or "" (err gets the reason) when the file could not be moved.
std::string MoveAside(const std::string& path, std::string* err = nullptr);
// Why `dir` cannot take new files ("" when it can): missing, not a folder, not writable.
std::string FolderProblem(const std::string& dir);
// Why the program's own output file `path` cannot be written ("" when it can): its folder
// must exist and be writable, the path must not be a folder. A character device, FIFO or
// socket (/dev/stdout, a pipe) is fine: such outputs are written straight through.
std::string OutputProblem(const std::string& path);
// Writes an output file: atomically over a regular file or a new name (through a symlink
// to its target), straight through to a character device, FIFO or socket. Never creates
// folders.
bool WriteOutput(const std::string& path, std::string_view content, std::string* err = nullptr);
std::string Join(const std::string& dir, const std::string& name);
std::string DirName(const std::string& path);
std::string BaseName(const std::string& path);

}  // namespace eng::files
