// The short fingerprint that ties a printed sheet or a finished load to one project file's bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kpx::print {

// The first 12 hex digits (lower case) of the SHA-256 of `bytes`: what `sha256sum FILE | cut -c1-12`
// prints for the file.
std::string contentFingerprint(std::span<const std::uint8_t> bytes);
// The same over the whole file at `path`, read as it is on disk; empty when it cannot be read.
std::string fileFingerprint(const std::string& path);

}  // namespace kpx::print
