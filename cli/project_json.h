// A readable JSON form of a project file, for reviewing configurations in version control.
#pragma once

#include <string>

#include "document/key_table.h"
#include "document/project_file.h"

namespace kpx::cli {

std::string projectJson(const KeyTable& table, const project::Decoded& file);

}  // namespace kpx::cli
