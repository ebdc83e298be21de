// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The previous-instance report: a lock held for as long as a copy of the program runs.
//
// The lock is keyed by the user and the program folder, so copies started from different folders
// are different programs (and parallel tests with folders of their own never meet). It is an
// flock on a file outside the program folder: in $XDG_RUNTIME_DIR when that is usable, else in
// /tmp/tessera_board-<uid>/, named from a hash of the folder. The system drops an flock when its
// holder's last descriptor goes, so a copy that crashes never blocks the next start.
#include <memory>
#include <string>

namespace tb {

class InstanceGuard {
 public:
  // Takes the lock for appFolder. Returns null only when another running copy holds it (the
  // "another instance is running" report). When the lock cannot be set up at all (no usable
  // folder for it), returns a guard that holds nothing, so the program still starts; Holds()
  // tells the two apart.
  static std::unique_ptr<InstanceGuard> TryAcquire(const std::string& appFolder);

  // Where the lock for appFolder lives; empty when no usable folder is found.
  static std::string LockPath(const std::string& appFolder);

  ~InstanceGuard();
  InstanceGuard(const InstanceGuard&) = delete;
  InstanceGuard& operator=(const InstanceGuard&) = delete;

  bool Holds() const { return fd_ >= 0; }

 private:
  InstanceGuard(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  std::string path_;
};

}  // namespace tb
