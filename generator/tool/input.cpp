// SPDX-License-Identifier: GPL-3.0-or-later
#include "generator/tool/input.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace tb::gen {
namespace {

constexpr const char* kStandardInput = "(standard input)";

}  // namespace

Inputs::~Inputs() {
  if (file_ != nullptr && file_ != stdin) std::fclose(file_);
}

// Opens the file, or standard input for "-"; null with errno set when it cannot be read.
std::FILE* Inputs::OpenFile(const std::string& path) {
  if (path == "-") return stdin;
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  struct stat info {};
  if (file != nullptr && fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
    std::fclose(file);
    errno = EISDIR;
    return nullptr;
  }
  if (file == nullptr && errno == 0) errno = EIO;
  return file;
}

bool Inputs::Open(const std::vector<std::string>& files, size_t chunk_bytes) {
  chunk_bytes_ = chunk_bytes;
  paths_ = files;
  if (paths_.empty()) paths_.emplace_back("-");
  // Each is tried now, so that a wrong name stops the run before anything is solved, but read
  // only in its turn: a folder of board files may hold more than a process may keep open.
  for (const std::string& path : paths_) {
    std::FILE* file = OpenFile(path);
    if (file == nullptr) {
      std::fprintf(stderr, "tessera_board_gen: cannot read '%s': %s\n", path.c_str(),
                   std::generic_category().message(errno).c_str());
      return false;
    }
    if (file != stdin) std::fclose(file);
    names_.emplace_back(path == "-" ? kStandardInput : path);
  }
  return true;
}

bool Inputs::Next(Chunk& chunk) {
  if (current_ >= paths_.size()) return false;
  chunk.source = static_cast<int>(current_);
  chunk.file_start = file_start_;
  chunk.continues = continues_;
  chunk.ends = true;
  chunk.after.clear();
  chunk.size = 0;
  auto next_file = [&] {
    if (file_ != nullptr && file_ != stdin) std::fclose(file_);
    file_ = nullptr;
    ++current_;
    file_start_ = true;
    continues_ = false;
    carried_.clear();
  };
  if (file_ == nullptr) {
    file_ = OpenFile(paths_[current_]);
    if (file_ == nullptr) {  // gone or changed since it was tried
      chunk.after = "tessera_board_gen: cannot read '" + paths_[current_] +
                    "': " + std::generic_category().message(errno) + "\n";
      read_failed_ = true;
      next_file();
      return true;
    }
  }
  // The room is made once for each chunk; only what is read is written.
  if (chunk.buffer.size() < chunk_bytes_) chunk.buffer.resize(chunk_bytes_);
  std::memcpy(chunk.buffer.data(), carried_.data(), carried_.size());
  const size_t kept = carried_.size();
  carried_.clear();
  const size_t got = std::fread(chunk.buffer.data() + kept, 1, chunk_bytes_ - kept, file_);
  chunk.size = kept + got;
  if (chunk.size < chunk_bytes_) {
    if (std::ferror(file_) != 0) {
      chunk.after = "tessera_board_gen: cannot read '" + names_[current_] +
                    "': " + std::generic_category().message(errno != 0 ? errno : EIO) + "\n";
      read_failed_ = true;
    }
    next_file();
    return true;
  }
  // A restart point in the last half, so that every chunk takes at least half new bytes and
  // what is carried over always leaves room.
  const size_t cut = RestartPoint(chunk.bytes(), chunk.size / 2);
  file_start_ = false;
  if (cut == std::string_view::npos) {
    chunk.ends = false;
    continues_ = true;
  } else {
    carried_.assign(chunk.buffer.data() + cut, chunk.size - cut);
    chunk.size = cut;
    continues_ = false;
  }
  return true;
}

void ChunkReaders::Read(uint64_t index, const Chunk& chunk, ChunkReads& out) {
  PuzzleReader reader;
  if (chunk.continues) {
    std::unique_lock lock(mutex_);
    handed_.wait(lock, [&] { return waiting_.count(index) > 0; });
    const auto handed = waiting_.find(index);
    reader = std::move(handed->second);
    waiting_.erase(handed);
  }
  const long before = reader.lines();
  out.reads.clear();
  reader.Feed(chunk.bytes(), out.reads);
  if (chunk.ends) reader.End(out.reads);
  out.lines = reader.lines() - before;
  for (PuzzleRead& read : out.reads) read.line -= before;
  if (chunk.ends) return;
  {
    std::lock_guard lock(mutex_);
    waiting_.emplace(index + 1, std::move(reader));
  }
  handed_.notify_all();  // the workers that wait, wait for different chunks
}

void ChunkCounts::Add(uint64_t index, bool file_start, const Counts& own) {
  {
    std::lock_guard lock(mutex_);
    added_early_[index] = {file_start, own};
    for (auto entry = added_early_.find(next_); entry != added_early_.end();
         entry = added_early_.find(next_)) {
      Counts before{total_.puzzles, entry->second.file_start ? 0 : total_.lines};
      before_[next_] = before;
      total_ = {before.puzzles + entry->second.own.puzzles, before.lines + entry->second.own.lines};
      added_early_.erase(entry);
      ++next_;
    }
  }
  added_.notify_all();
}

ChunkCounts::Counts ChunkCounts::Before(uint64_t index) {
  std::unique_lock lock(mutex_);
  added_.wait(lock, [&] { return index < next_; });
  const auto entry = before_.find(index);
  const Counts before = entry->second;
  before_.erase(entry);
  return before;
}

}  // namespace tb::gen
