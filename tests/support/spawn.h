// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starting a server a test needs (a sound server, a compositor) beside the test, quietly.
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace tb::testing {

// Starts args[0] (looked up on PATH when it has no slash) with `args` and exactly `env`, its
// standard input and outputs on /dev/null. The child's pid, or -1 when it could not be started.
inline pid_t SpawnQuietly(std::vector<std::string> args, std::vector<std::string> env) {
  if (args.empty()) return -1;
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace tb::testing
