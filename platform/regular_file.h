#pragma once

#include <cstdio>
#include <string>

namespace platform {

// Opens path for reading in binary mode when it names a regular file (a
// symbolic link is followed). Nothing else is ever read or waited on: a FIFO,
// a device or a folder gives nullptr with errno EINVAL (EISDIR for a folder),
// and the open itself never blocks.
std::FILE* OpenRegularFileForReading(const std::string& path);

}  // namespace platform
