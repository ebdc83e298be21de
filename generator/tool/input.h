// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The puzzles of --solve: the files named, in turn, or standard input, read in chunks as the
// solving goes, so that memory does not grow with the input. One thread reads the chunks; the
// workers read the puzzles out of them, each chunk in a reader of its own where that reads the
// same as one reader of the whole file.
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "storage/puzzle_text.h"

namespace tb::gen {

// A piece of one file's text. It ends at a restart point (RestartPoint) where one is near the
// end of the bytes read, so that a new reader can take the next chunk; where none is (a file of
// grids), anywhere, and the reader goes on into the next chunk.
struct Chunk {
  std::string buffer;      // the bytes, and room after them that is not cleared each time
  size_t size = 0;         // of the bytes
  int source = 0;          // the file, an index into Inputs::names()
  bool file_start = true;  // the file's first: its lines count from 1
  bool continues = false;  // read on in the reader of the chunk before
  bool ends = true;        // its reader ends with it: at the file's end or at a restart point
  std::string after;       // for standard error after the chunk's faults: the file failed
  std::string_view bytes() const { return {buffer.data(), size}; }
};

class Inputs {
 public:
  Inputs() = default;
  Inputs(const Inputs&) = delete;
  Inputs& operator=(const Inputs&) = delete;
  ~Inputs();

  // Tries every file ("-" is standard input; no file at all, too). False, with a message on
  // standard error, when one cannot be opened or is a folder; nothing is read then. Each
  // chunk will hold about `chunk_bytes`.
  bool Open(const std::vector<std::string>& files, size_t chunk_bytes);

  // The next chunk, in the order of the files. A file that fails while it is read ends with a
  // chunk whose `after` says so. False after the last chunk of the last file.
  bool Next(Chunk& chunk);

  // The files as the messages and the grid titles name them.
  const std::vector<std::string>& names() const { return names_; }
  bool read_failed() const { return read_failed_; }  // a file failed while it was read

 private:
  static std::FILE* OpenFile(const std::string& path);

  std::vector<std::string> paths_, names_;
  size_t chunk_bytes_ = 0;
  std::FILE* file_ = nullptr;  // the file being read, paths_[current_]
  size_t current_ = 0;
  std::string carried_;     // the current file's bytes after the last chunk's restart point
  bool file_start_ = true;  // the next chunk is its file's first
  bool continues_ = false;  // the next chunk goes on in the last one's reader
  bool read_failed_ = false;
};

// A chunk's puzzles and faults, with their lines counted from the line before the chunk (a grid
// begun in the chunk before has a line of 0 or less), and the lines ended in it.
struct ChunkReads {
  std::vector<PuzzleRead> reads;
  long lines = 0;
};

// Reads chunks on the workers, any number at once: a chunk that goes on from the one before
// waits for that one's reader, which is handed over when it has read its chunk.
class ChunkReaders {
 public:
  void Read(uint64_t index, const Chunk& chunk, ChunkReads& out);

 private:
  std::mutex mutex_;
  std::condition_variable handed_;
  std::map<uint64_t, PuzzleReader> waiting_;  // by the index of the chunk that goes on in it
};

// The puzzles before each chunk and the lines of its file before it, for the grid format's
// titles: known once every chunk before it has been read.
class ChunkCounts {
 public:
  struct Counts {
    uint64_t puzzles = 0;
    long lines = 0;
  };
  // Chunk `index` has been read: its puzzles and the lines ended in it.
  void Add(uint64_t index, bool file_start, const Counts& own);
  // What comes before chunk `index` (added itself already); waits for the chunks before it.
  Counts Before(uint64_t index);

 private:
  struct Entry {
    bool file_start = false;
    Counts own;
  };
  std::mutex mutex_;
  std::condition_variable added_;
  std::map<uint64_t, Entry> added_early_;  // added before every chunk before them
  std::map<uint64_t, Counts> before_;      // worked out, not yet asked for
  uint64_t next_ = 0;                      // the first chunk not yet worked out
  Counts total_;                           // the puzzles before it; the lines of its file
};

}  // namespace tb::gen
