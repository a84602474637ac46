// Fuzz target: any bytes of any length opened as a project file, then saved again.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "document/identity.h"
#include "document/key_table.h"
#include "document/project_file.h"
#include "fuzz_check.h"

namespace project = kpx::project;

namespace {

constexpr std::uint8_t kUntouched = 0xA5;  // what the table held before the open

// Reads the bytes back through the same function the open command uses, from an in-memory file.
void readThroughAFile(std::span<const std::uint8_t> file) {
  const int fd = ::memfd_create("kpx-fuzz", MFD_CLOEXEC);
  if (fd < 0) return;
  std::size_t done = 0;
  while (done < file.size()) {
    const ssize_t n = ::write(fd, file.data() + done, file.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  std::vector<std::uint8_t> head;
  const auto status = project::readFileHead("/proc/self/fd/" + std::to_string(fd), head);
  ::close(fd);
  if (done != file.size()) return;
  KPX_FUZZ_CHECK(status == project::ReadStatus::Ok);
  // Never more than a project file, and exactly what the file begins with.
  KPX_FUZZ_CHECK(head.size() == std::min(file.size(), project::kFileSize));
  KPX_FUZZ_CHECK(std::equal(head.begin(), head.end(), file.begin()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  const kpx::ModelTag buildTag = kpx::buildModelTag();

  kpx::KeyTable table;
  table.fill(kUntouched);
  const project::Decoded decoded = project::decode(file, table);

  // The table takes what the file has of it and keeps the rest.
  const std::size_t tableBytes = std::min(size, kpx::kTableSize);
  KPX_FUZZ_CHECK(decoded.tableBytes == tableBytes);
  KPX_FUZZ_CHECK(std::equal(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(tableBytes), table.bytes().begin()));
  KPX_FUZZ_CHECK(std::all_of(table.bytes().begin() + static_cast<std::ptrdiff_t>(tableBytes), table.bytes().end(),
                             [](std::uint8_t b) { return b == kUntouched; }));

  // Accepted exactly when the file reaches past the tag and the tag is this model's.
  const std::size_t tagEnd = project::kModelTagOffset + kpx::kModelTagSize;
  const bool tagInFile =
      size >= tagEnd && std::equal(buildTag.begin(), buildTag.end(), file.begin() + project::kModelTagOffset);
  KPX_FUZZ_CHECK(project::accepted(decoded, buildTag) == tagInFile);
  KPX_FUZZ_CHECK(decoded.advancedFlagBytes <= 4);
  KPX_FUZZ_CHECK((decoded.advancedFlagBytes == 0) == (size <= project::kAdvancedFlagOffset));

  // Saving again writes a whole file; one that was whole comes back byte for byte.
  const std::vector<std::uint8_t> saved =
      project::encode(table, decoded.block, decoded.advancedFlag, project::tagToSave(decoded.tag, buildTag));
  KPX_FUZZ_CHECK(saved.size() == project::kFileSize);
  const bool tagAllZero = std::all_of(decoded.tag.begin(), decoded.tag.end(), [](std::uint8_t b) { return b == 0; });
  if (size >= project::kFileSize && !tagAllZero)
    KPX_FUZZ_CHECK(std::equal(saved.begin(), saved.end(), file.begin()));

  // What was saved opens as accepted exactly when its tag is the build's, and decodes to the same.
  kpx::KeyTable reopened;
  const project::Decoded again = project::decode(saved, reopened);
  KPX_FUZZ_CHECK(std::ranges::equal(reopened.bytes(), table.bytes()));
  KPX_FUZZ_CHECK(again.advancedFlag == decoded.advancedFlag);
  KPX_FUZZ_CHECK(again.block.baudIndex == decoded.block.baudIndex);
  KPX_FUZZ_CHECK(again.block.onValue2 == decoded.block.onValue2);
  KPX_FUZZ_CHECK(project::accepted(again, buildTag) == (project::tagToSave(decoded.tag, buildTag) == buildTag));

  readThroughAFile(file);
  return 0;
}
