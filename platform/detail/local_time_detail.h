#pragma once
// Helpers shared by the local-time files of this folder.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/local_time.h"

namespace platform::detail {

// Reads a TZif file (versions 1-4) into transitions, types and its footer rule; nothing when
// the file is missing, too large or not a valid TZif file.
std::optional<TimeZone> readTzif(const std::string& path);
// The zone a TZif file's bytes describe; nothing for bytes that are not a usable one.
std::optional<TimeZone> parseTzif(const std::vector<unsigned char>& bytes);

// Whether a zoneinfo name may be looked up: a relative path of plain name characters with no
// "." or ".." components.
bool safeZoneName(std::string_view name);

} // namespace platform::detail
