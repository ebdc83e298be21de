// SPDX-License-Identifier: GPL-3.0-or-later
// The code page 932 conversions: any bytes decode to well-formed UTF-8, and a text that has been
// through the notice log once comes back from it unchanged.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "storage/cp932.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::string decoded = tb::Cp932ToUtf8(bytes);
  TB_FUZZ_CHECK(tb::fuzz::IsUtf8(decoded));
  TB_FUZZ_CHECK(decoded.size() <= 3 * bytes.size());

  const std::string encoded = tb::Utf8ToCp932(bytes);
  TB_FUZZ_CHECK(encoded.size() <= bytes.size());
  const std::string stored = tb::Cp932ToUtf8(encoded);
  TB_FUZZ_CHECK(tb::fuzz::IsUtf8(stored));
  TB_FUZZ_CHECK(tb::Cp932ToUtf8(tb::Utf8ToCp932(stored)) == stored);
  if (tb::fuzz::IsUtf8(bytes) && encoded.find('?') == std::string::npos) {
    // Nothing was lost: every character was one code page 932 has.
    TB_FUZZ_CHECK(stored.size() <= bytes.size() + 2 * encoded.size());
  }
  return 0;
}
