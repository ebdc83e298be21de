// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/cp932.h"

#include <iconv.h>

#include <cerrno>

#include "core/utf8.h"

namespace tb {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (valid()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of `input`; at each spot iconv refuses, `on_fault` appends its stand-in to
  // `out` and says how many input bytes to skip.
  template <typename OnFault>
  void Run(std::string_view input, std::string& out, OnFault on_fault) {
    char buffer[4096];
    char* in = const_cast<char*>(input.data());
    size_t in_left = input.size();
    while (true) {
      char* to = buffer;
      size_t to_left = sizeof buffer;
      const bool flushing = in_left == 0;  // the last round writes out any shift state
      const size_t result = flushing ? iconv(cd_, nullptr, nullptr, &to, &to_left)
                                     : iconv(cd_, &in, &in_left, &to, &to_left);
      const int error = errno;
      out.append(buffer, static_cast<size_t>(to - buffer));
      if (result != static_cast<size_t>(-1)) {
        if (flushing) return;
        continue;
      }
      if (error == E2BIG) continue;
      if (flushing) return;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      const size_t skip = on_fault(std::string_view(in, in_left), out);
      // EINVAL: the input ends inside a sequence; the one stand-in covers all of it.
      if (error == EINVAL) return;
      in += skip;
      in_left -= skip;
    }
  }

 private:
  iconv_t cd_;
};

// glibc's UTF-8 decoder lets code points beyond U+10FFFF through (F4 90.., F5..F7 and even
// five-byte forms); each byte of such a sequence becomes U+FFFD, as any other undecodable byte.
void ReplaceMalformedUtf8(std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const size_t length = Utf8SequenceLength(std::string_view(text).substr(i));
    out.append(length == 0 ? kReplacement : std::string_view(text).substr(i, length));
    i += length == 0 ? 1 : length;
  }
  text = std::move(out);
}

}  // namespace

bool DecodeToUtf8(std::string_view bytes, const char* charset, std::string& out) {
  out.clear();
  Converter converter("UTF-8", charset);
  if (!converter.valid()) return false;
  converter.Run(bytes, out, [](std::string_view, std::string& to) {
    to.append(kReplacement);
    return size_t{1};
  });
  ReplaceMalformedUtf8(out);
  return true;
}

std::string Cp932ToUtf8(std::string_view bytes) {
  std::string out;
  DecodeToUtf8(bytes, "CP932", out);
  return out;
}

std::string Utf8ToCp932(std::string_view text) {
  std::string out;
  Converter converter("CP932", "UTF-8");
  if (!converter.valid()) return out;
  converter.Run(text, out, [](std::string_view rest, std::string& to) {
    to.push_back('?');
    const size_t length = Utf8SequenceLength(rest);
    return length == 0 ? size_t{1} : length;
  });
  return out;
}

}  // namespace tb
