// Code page conversions through the C library's iconv.
#include "document/cp950.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace kpx::text {
namespace {

// Converts all of `in`; on a byte sequence without a character either fails or substitutes.
std::optional<std::string> convert(const char* to, const char* from, std::string_view in,
                                   std::string_view substitute) {
  iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  std::vector<char> buffer(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  bool ok = true;
  while (srcLeft > 0) {
    char* dst = buffer.data();
    std::size_t dstLeft = buffer.size();
    const std::size_t r = ::iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer.data(), static_cast<std::size_t>(dst - buffer.data()));
    if (r != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL (a sequence cut at the end): no character here.
    if (substitute.empty()) {
      ok = false;
      break;
    }
    out.append(substitute);
    ++src;
    --srcLeft;
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  ::iconv_close(cd);
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::string> toCp950(std::string_view utf8) { return convert("CP950", "UTF-8", utf8, {}); }

std::string fromCp950(std::string_view cp950) {
  return convert("UTF-8", "CP950", cp950, "\xEF\xBF\xBD").value_or(std::string());
}

std::string cellText(std::string_view cp950) {
  if (cp950.size() == 1 && static_cast<unsigned char>(cp950[0]) >= 0x80) {
    const auto byte = static_cast<unsigned char>(cp950[0]);
    return {static_cast<char>(0xC0 | (byte >> 6)), static_cast<char>(0x80 | (byte & 0x3F))};
  }
  return fromCp950(cp950);
}

std::string cellBytes(std::string_view utf8) {
  // One character of two UTF-8 bytes between U+0080 and U+00FF: lead byte C2 or C3.
  if (utf8.size() == 2) {
    const auto lead = static_cast<unsigned char>(utf8[0]);
    const auto trail = static_cast<unsigned char>(utf8[1]);
    if ((lead == 0xC2 || lead == 0xC3) && (trail & 0xC0) == 0x80)
      return std::string(1, static_cast<char>(((lead & 0x03) << 6) | (trail & 0x3F)));
  }
  return toCp950(utf8).value_or("??");
}

std::string_view cutCp950(std::string_view cp950, std::size_t maxBytes) {
  std::size_t end = 0;
  while (end < cp950.size()) {
    const std::size_t width =
        (isCp950LeadByte(static_cast<unsigned char>(cp950[end])) && end + 1 < cp950.size()) ? 2 : 1;
    if (end + width > maxBytes) break;
    end += width;
  }
  return cp950.substr(0, end);
}

}  // namespace kpx::text
