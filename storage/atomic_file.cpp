// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <random>

namespace tb {
namespace {

// The folder that holds `path`, for the temporary file and the folder flush.
std::string FolderOf(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Writes replace the file a link points at, as a plain open-and-truncate would.
std::string FollowLink(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;  // dangling: the link itself is replaced
  std::string target = resolved;
  std::free(resolved);
  return target;
}

bool WriteAll(int fd, std::string_view content) {
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t written = write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

constexpr std::string_view kTempPrefix = ".tb-";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::size_t kTempRandomLength = 12;
constexpr std::string_view kTempAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";

// Twelve characters drawn from the system's random source: a name nobody can plant beforehand.
std::string RandomPart() {
  unsigned char bytes[kTempRandomLength];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got < sizeof bytes) {
    std::random_device device;
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(device());
  }
  std::string part;
  for (const unsigned char b : bytes) part += kTempAlphabet[b % kTempAlphabet.size()];
  return part;
}

// Opens a fresh file beside the target, as mkstemp does but with the usual mode of a new file.
// The name is short and fixed in length, so a target name near the system's limit still gets a
// temporary file.
int CreateTemporary(const std::string& folder, std::string& temp_path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_path = folder + "/" + std::string(kTempPrefix) + RandomPart() + std::string(kTempSuffix);
    const int fd =
        open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool AllOf(std::string_view text, bool (*test)(char)) {
  return !text.empty() && std::all_of(text.begin(), text.end(), test);
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameCharacter(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z'); }

// Makes the rename itself durable. Some file systems refuse to sync a folder; the content is
// already safe by then, so that is not a failure.
void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view content) {
  if (path.empty()) return false;
  const std::string target = FollowLink(path);
  const std::string folder = FolderOf(target);
  // Only a regular file is replaced: a device or a pipe would be swapped for a plain file, and a
  // file that could not be opened for writing must not be replaced behind the user's back.
  struct stat old_info {};
  const bool exists = stat(target.c_str(), &old_info) == 0;
  if (exists && (!S_ISREG(old_info.st_mode) || access(target.c_str(), W_OK) != 0)) return false;

  std::string temp_path;
  const int fd = CreateTemporary(folder, temp_path);
  if (fd < 0) return false;

  bool ok = WriteAll(fd, content);
  if (ok && exists) ok = fchmod(fd, old_info.st_mode & 07777) == 0;
  ok = ok && fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  ok = ok && rename(temp_path.c_str(), target.c_str()) == 0;
  if (!ok) {
    unlink(temp_path.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

bool IsLeftoverTemporaryName(std::string_view name) {
  if (!name.starts_with(kTempPrefix) || !name.ends_with(kTempSuffix)) return false;
  name = name.substr(kTempPrefix.size(), name.size() - kTempPrefix.size() - kTempSuffix.size());
  if (name.size() == kTempRandomLength && AllOf(name, IsNameCharacter)) return true;
  // Older copies named theirs after their process and a counter: ".tb-<pid>-<n>.tmp".
  const std::size_t dash = name.find('-');
  return dash != std::string_view::npos && AllOf(name.substr(0, dash), IsDigit) &&
         AllOf(name.substr(dash + 1), IsDigit);
}

int RemoveLeftoverTemporaries(const std::string& folder) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return 0;
  int removed = 0;
  while (const dirent* entry = readdir(dir)) {
    if (!IsLeftoverTemporaryName(entry->d_name)) continue;
    struct stat info {};
    // Only plain files: a folder or a link of that name is not one of ours.
    if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode)) {
      continue;
    }
    if (unlinkat(dirfd(dir), entry->d_name, 0) == 0) ++removed;
  }
  closedir(dir);
  return removed;
}

FileLengthResult FileLength(const std::string& path) {
  struct stat info {};
  if (path.empty() || stat(path.c_str(), &info) != 0) return {FileKind::Missing, 0};
  if (!S_ISREG(info.st_mode)) return {FileKind::NotRegular, 0};
  return {FileKind::Regular, static_cast<uint64_t>(info.st_size)};
}

}  // namespace tb
