#pragma once

#include <cstdio>
#include <string>

namespace platform {

// Opens path for reading in binary mode when it names a regular file (a
// symbolic link is followed). Nothing else is ever read or waited on: a FIFO,
// a device or a folder gives nullptr with errno EINVAL (EISDIR for a folder),
// and the open itself never blocks.
std::FILE* OpenRegularFileForReading(const std::string& path);

// What path names when it is no regular file ("a folder", "a named pipe",
// "a device", "a socket", else "a special file"), following a symbolic link;
// empty for a regular file and for a path that cannot be looked at. Nothing
// is opened.
std::string NonRegularKind(const std::string& path);

}  // namespace platform
