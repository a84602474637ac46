// The differences between two project files' bytes as the lines `diff` prints.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/key_table.h"
#include "document/project_diff.h"
#include "document/project_file.h"

namespace kpx::test {

inline std::vector<std::string> diffLines(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  KeyTable tableA, tableB;
  const project::Decoded fileA = project::decode(a, tableA);
  const project::Decoded fileB = project::decode(b, tableB);
  std::vector<std::string> lines;
  for (const auto& change : diff::diffProjects({tableA, fileA}, {tableB, fileB})) lines.push_back(diff::changeLine(change));
  return lines;
}

}  // namespace kpx::test
