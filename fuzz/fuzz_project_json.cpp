// Fuzz target: any bytes as the JSON that `build` reads, and as the project file that `dump`
// prints. Whatever build accepts is a whole project file whose dump builds the same bytes again;
// every project file of this model dumps to a JSON that builds the file back byte for byte.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/identity.h"
#include "document/key_table.h"
#include "document/key_table.h"
#include "document/project_file.h"
#include "fuzz_check.h"
#include "project_build.h"
#include "project_json.h"

namespace project = kpx::project;

namespace {

// The file's bytes through dump and build again.
std::vector<std::uint8_t> dumpThenBuild(std::span<const std::uint8_t> file) {
  kpx::KeyTable table;
  const project::Decoded decoded = project::decode(file, table);
  std::string error;
  const auto rebuilt = kpx::cli::buildProject(kpx::cli::projectJson(table, decoded), error);
  KPX_FUZZ_CHECK(rebuilt.has_value());
  return *rebuilt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);

  // As JSON text.
  std::string error;
  const auto built = kpx::cli::buildProject(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (built) {
    KPX_FUZZ_CHECK(built->size() == project::kFileSize);
    KPX_FUZZ_CHECK(dumpThenBuild(*built) == *built);
  } else {
    KPX_FUZZ_CHECK(!error.empty());
  }

  // As a project file of this model (the only kind the commands read): the input, cut or padded
  // with zeros to a file's size, with the model's tag at its end.
  std::vector<std::uint8_t> file(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(std::min(size, project::kFileSize)));
  file.resize(project::kFileSize, 0);
  const kpx::ModelTag tag = kpx::buildModelTag();
  std::copy(tag.begin(), tag.end(), file.begin() + static_cast<std::ptrdiff_t>(project::kModelTagOffset));
  KPX_FUZZ_CHECK(dumpThenBuild(file) == file);
  return 0;
}
