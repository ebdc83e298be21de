// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The previous-instance report: a lock held for as long as a copy of the program runs.
//
// The lock is keyed by the user and the program folder, so copies started from different folders
// are different programs (and parallel tests with folders of their own never meet). It is an
// flock on a file, in the first of these places that can be used:
//   1. $XDG_RUNTIME_DIR, named from a hash of the folder;
//   2. /tmp/tessera_board-<uid>/, made private to the user; refused when someone else owns it,
//      it is not a folder, or others can get into it;
//   3. the program folder itself, as ".tessera_board.lock" (private to the user);
//   4. the program folder as a folder, when no file can be made there (a read-only folder).
// The system drops an flock when its holder's last descriptor goes, so a copy that crashes never
// blocks the next start.
#include <memory>
#include <string>

namespace tb {

// Where the lock may go; the real places come from the environment.
struct LockPlaces {
  std::string runtimeDir;       // $XDG_RUNTIME_DIR; empty when unset
  std::string tmpDir = "/tmp";  // holds the per-user fallback folder

  static LockPlaces FromEnvironment();
};

// The name of the lock in the program folder itself.
inline constexpr const char* kFolderLockName = ".tessera_board.lock";

class InstanceGuard {
 public:
  // Takes the lock for appFolder. Returns null only when another running copy holds it (the
  // "another instance is running" report). A guard that holds nothing (Holds() false) comes back
  // only when not even the program folder can be locked, so that the program still starts.
  static std::unique_ptr<InstanceGuard> TryAcquire(const std::string& appFolder);
  static std::unique_ptr<InstanceGuard> TryAcquire(const std::string& appFolder,
                                                   const LockPlaces& places);

  // Where the lock file for appFolder lives: the first usable place of the list above.
  static std::string LockPath(const std::string& appFolder);
  static std::string LockPath(const std::string& appFolder, const LockPlaces& places);

  ~InstanceGuard();
  InstanceGuard(const InstanceGuard&) = delete;
  InstanceGuard& operator=(const InstanceGuard&) = delete;

  bool Holds() const { return fd_ >= 0; }

 private:
  // `path`: the lock file, removed as the guard goes; empty for the folder's own lock.
  InstanceGuard(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  std::string path_;
};

}  // namespace tb
