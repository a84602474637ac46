// The fingerprint of a project file: the first 12 hex digits of its SHA-256, as sha256sum prints them.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "print/content_fingerprint.h"

namespace {

std::vector<std::uint8_t> readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ContentFingerprint, FirstTwelveHexDigitsOfTheSha256) {
  // Expected values from `sha256sum FILE | cut -c1-12`.
  EXPECT_EQ(kpx::print::contentFingerprint(readFile(KPX_TEST_DATA "/reference.kpx")), "cd752fc55921");
  EXPECT_EQ(kpx::print::contentFingerprint(readFile(KPX_TEST_DATA "/saved.kpx")), "1b0e7553dcc0");
  EXPECT_EQ(kpx::print::contentFingerprint({}), "e3b0c44298fc");
  // A file on disk, read whole.
  EXPECT_EQ(kpx::print::fileFingerprint(KPX_TEST_DATA "/reference.kpx"), "cd752fc55921");
  EXPECT_EQ(kpx::print::fileFingerprint(KPX_TEST_DATA "/no such file.kpx"), "");
}

}  // namespace
