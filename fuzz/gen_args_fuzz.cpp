// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of tessera_board_gen. Its parser lives in the tool's own source, which is
// compiled here with main renamed; what it prints goes nowhere.
// Input: the arguments, separated by NUL bytes.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace tb::fuzz {
FILE* NullStream() {
  static FILE* const null = std::fopen("/dev/null", "w");
  return null;
}
}  // namespace tb::fuzz

#undef stdout
#undef stderr
#define stdout (::tb::fuzz::NullStream())
#define stderr (::tb::fuzz::NullStream())
#define main tessera_board_gen_main
#include "generator/tool/main.cpp"
#undef main
#undef stdout
#undef stderr

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> arguments{"tessera_board_gen"};
  size_t start = 0;
  while (start <= input.size()) {
    const size_t end = std::min(input.find('\0', start), input.size());
    arguments.push_back(input.substr(start, end - start));
    start = end + 1;
  }
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  // Each argument as a number against a plain reference, at the three limits the options use.
  for (const std::string& argument : arguments) {
    for (const unsigned long long max : {7ULL, 1000000000000ULL, 4294967295ULL}) {
      unsigned long long value = 0, expected = 0;
      bool valid = !argument.empty() && argument.size() <= 20;
      for (const char c : argument) {
        valid = valid && c >= '0' && c <= '9';
        if (!valid) break;
        if (__builtin_mul_overflow(expected, 10ULL, &expected) ||
            __builtin_add_overflow(expected, static_cast<unsigned long long>(c - '0'), &expected)) {
          valid = false;
        }
      }
      valid = valid && expected <= max;
      TB_FUZZ_CHECK(ParseNumber(argument, max, value) == valid);
      if (valid) TB_FUZZ_CHECK(value == expected);
    }
  }

  Options options;
  const int status = ParseArguments(static_cast<int>(arguments.size()), argv.data(), options);
  TB_FUZZ_CHECK(status == -1 || status == 0 || status == 2);
  if (status == -1) {
    TB_FUZZ_CHECK(options.level >= 1 && options.level <= 7);
    TB_FUZZ_CHECK(options.count >= 0 && options.count <= 1000000000000LL);
  }
  return 0;
}
