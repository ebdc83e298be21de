// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/instance_guard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace tb {
namespace {

bool UsableDir(const std::string& dir) {
  struct stat st;
  return !dir.empty() && dir.front() == '/' && stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         access(dir.c_str(), W_OK | X_OK) == 0;
}

// The /tmp fallback is made private to the user and is refused when someone else owns it,
// slipped a link or a file in its place, or left it open to others. Made only when it is to be
// used; otherwise it is only looked at.
std::string PrivateTmpDir(const std::string& tmpDir, bool make) {
  if (tmpDir.empty()) return {};
  const uid_t uid = getuid();
  const std::string dir = tmpDir + "/tessera_board-" + std::to_string(uid);
  if (make) mkdir(dir.c_str(), 0700);
  struct stat st;
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid ||
      (st.st_mode & 077) != 0) {
    return {};
  }
  return dir;
}

// The same folder under another spelling ("dir" and "dir/", a link to it) is the same program.
std::string FolderKey(const std::string& appFolder) {
  std::error_code ec;
  std::string key = std::filesystem::weakly_canonical(appFolder, ec).string();
  if (ec || key.empty()) key = appFolder;
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
}

uint64_t Fnv1a(const std::string& text) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string HashedName(const std::string& appFolder) {
  char name[64];
  std::snprintf(name, sizeof name, "/tessera_board-%016llx.lock",
                static_cast<unsigned long long>(
                    Fnv1a(std::to_string(getuid()) + ":" + FolderKey(appFolder))));
  return name;
}

// The lock files that can be used for appFolder, best first; the program folder's own is always
// last.
std::vector<std::string> LockFiles(const std::string& appFolder, const LockPlaces& places) {
  std::vector<std::string> files;
  const bool runtime = UsableDir(places.runtimeDir);
  if (runtime) files.push_back(places.runtimeDir + HashedName(appFolder));
  if (const std::string tmp = PrivateTmpDir(places.tmpDir, !runtime); !tmp.empty()) {
    files.push_back(tmp + HashedName(appFolder));
  }
  files.push_back(FolderKey(appFolder) + "/" + kFolderLockName);
  return files;
}

int FlockNow(int fd) {
  int rc;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

enum class Take { Held, Taken, Unusable };

// Locks the file at path, made when missing. A holder removes its file as it ends; when that
// happens between our open and our flock we hold a lock on a file nobody else will find, so the
// name must still lead to our file.
Take TakeFile(const std::string& path, int& fd_out) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return Take::Unusable;
    struct stat opened, named;
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      close(fd);
      return Take::Unusable;
    }
    if (FlockNow(fd) != 0) {
      const bool held = errno == EWOULDBLOCK;
      close(fd);
      return held ? Take::Taken : Take::Unusable;
    }
    if (stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
        opened.st_ino == named.st_ino) {
      fd_out = fd;
      return Take::Held;
    }
    close(fd);
  }
  return Take::Unusable;
}

// A copy that started where another place was usable (another environment, a /tmp folder that
// was hostile then) holds the lock there: an existing lock file that is held means a running copy.
bool HeldElsewhere(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  const bool held =
      fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && FlockNow(fd) != 0 && errno == EWOULDBLOCK;
  close(fd);  // drops our own lock, if it was taken
  return held;
}

}  // namespace

LockPlaces LockPlaces::FromEnvironment() {
  LockPlaces places;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) places.runtimeDir = runtime;
  return places;
}

std::string InstanceGuard::LockPath(const std::string& appFolder) {
  return LockPath(appFolder, LockPlaces::FromEnvironment());
}

std::string InstanceGuard::LockPath(const std::string& appFolder, const LockPlaces& places) {
  return LockFiles(appFolder, places).front();
}

std::unique_ptr<InstanceGuard> InstanceGuard::TryAcquire(const std::string& appFolder) {
  return TryAcquire(appFolder, LockPlaces::FromEnvironment());
}

std::unique_ptr<InstanceGuard> InstanceGuard::TryAcquire(const std::string& appFolder,
                                                         const LockPlaces& places) {
  const std::vector<std::string> files = LockFiles(appFolder, places);
  for (size_t k = 0; k < files.size(); ++k) {
    int fd = -1;
    switch (TakeFile(files[k], fd)) {
      case Take::Taken:
        return nullptr;
      case Take::Unusable:
        continue;
      case Take::Held:
        break;
    }
    for (size_t other = 0; other < files.size(); ++other) {
      if (other != k && HeldElsewhere(files[other])) {
        unlink(files[k].c_str());
        close(fd);
        return nullptr;
      }
    }
    return std::unique_ptr<InstanceGuard>(new InstanceGuard(fd, files[k]));
  }
  // No file can be made anywhere, not even in the program folder (read-only): the folder itself
  // is locked. Nothing is removed at the end.
  const int fd = open(FolderKey(appFolder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    if (FlockNow(fd) == 0) return std::unique_ptr<InstanceGuard>(new InstanceGuard(fd, {}));
    const bool held = errno == EWOULDBLOCK;
    close(fd);
    if (held) return nullptr;
  }
  return std::unique_ptr<InstanceGuard>(new InstanceGuard(-1, {}));
}

InstanceGuard::~InstanceGuard() {
  if (fd_ < 0) return;
  // Removed while still locked, so a newcomer either sees the lock or finds no file.
  if (!path_.empty()) unlink(path_.c_str());
  close(fd_);
}

}  // namespace tb
