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

namespace tb {
namespace {

bool UsableDir(const std::string& dir) {
  struct stat st;
  return !dir.empty() && dir.front() == '/' && stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         access(dir.c_str(), W_OK | X_OK) == 0;
}

// $XDG_RUNTIME_DIR is the user's own; the /tmp fallback is made private to the user and is
// refused when someone else owns it or slipped a link in its place.
std::string LockDir() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && UsableDir(runtime)) return runtime;
  const uid_t uid = getuid();
  const std::string dir = "/tmp/tessera_board-" + std::to_string(uid);
  mkdir(dir.c_str(), 0700);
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

}  // namespace

std::string InstanceGuard::LockPath(const std::string& appFolder) {
  const std::string dir = LockDir();
  if (dir.empty()) return {};
  char name[64];
  std::snprintf(name, sizeof name, "/tessera_board-%016llx.lock",
                static_cast<unsigned long long>(
                    Fnv1a(std::to_string(getuid()) + ":" + FolderKey(appFolder))));
  return dir + name;
}

std::unique_ptr<InstanceGuard> InstanceGuard::TryAcquire(const std::string& appFolder) {
  const std::string path = LockPath(appFolder);
  auto none = [] { return std::unique_ptr<InstanceGuard>(new InstanceGuard(-1, {})); };
  if (path.empty()) return none();
  // A holder removes its file as it ends; when that happens between our open and our flock we
  // hold a lock on a file nobody else will find, so check the name still leads to our file.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return none();
    int rc;
    do {
      rc = flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      const bool held = errno == EWOULDBLOCK;
      close(fd);
      if (held) return nullptr;
      return none();
    }
    struct stat opened, named;
    if (fstat(fd, &opened) == 0 && stat(path.c_str(), &named) == 0 &&
        opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
      return std::unique_ptr<InstanceGuard>(new InstanceGuard(fd, path));
    }
    close(fd);
  }
  return none();
}

InstanceGuard::~InstanceGuard() {
  if (fd_ < 0) return;
  // Removed while still locked, so a newcomer either sees the lock or finds no file.
  unlink(path_.c_str());
  close(fd_);
}

}  // namespace tb
