// SPDX-License-Identifier: GPL-3.0-or-later
// tessera_board_gen's refusals of bad arguments, run as a user would. Each run is cut off after
// a while, so an argument that slips through into an endless generation fails instead of hanging.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct ToolRun {
  int status = -1;  // exit status; 124 when it had to be cut off
  std::string output;
};

ToolRun RunTool(const std::string& arguments) {
  const std::string command =
      std::string("timeout 20 '") + TB_GEN_TOOL + "' " + arguments + " 2>&1";
  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer;
  size_t got = 0;
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    run.output.append(buffer.data(), got);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Found by fuzzing: a level digit above the limit wrapped the overflow test, so levels 8 and 9
// were taken and the run never ended.
TEST(ToolArguments, LevelsOutsideOneToSevenAreRefused) {
  for (const char* arguments :
       {"--level 8 --seed 1", "--level=9 --seed 1", "--level 0", "--level 08", "--level 10"}) {
    const ToolRun run = RunTool(arguments);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_NE(run.output.find("--level must be a whole number from 1 to 7"), std::string::npos)
        << arguments << ": " << run.output;
  }
}

TEST(ToolArguments, TheLimitsThemselvesAreTaken) {
  EXPECT_EQ(RunTool("--level 7 --count 0").status, 0);
  EXPECT_EQ(RunTool("--level=07 --seed 4294967295 --count 0").status, 0);
  const ToolRun too_big = RunTool("--seed 4294967296 --count 0");
  EXPECT_EQ(too_big.status, 2);
  EXPECT_NE(too_big.output.find("--seed must be a whole number"), std::string::npos);
}

}  // namespace
