#pragma once

#include <string>

// Whole-file replacement: the new contents are written to a temporary file beside the old one and
// renamed over it, so that a failed write leaves the old file as it was.

// The file that replacing path writes: path itself, or the file its symbolic links lead to (also
// when that file does not exist yet), so that a link stays a link and the temporary file is made in
// the target's folder, where the rename can take it.
std::string ReplacementTarget(const std::string& path);

// Gives the replacement, open as fd, the permissions of the old file at target, and its owner and
// group as far as this process may; false when there is no old file.
bool TakeOverPermissions(int fd, const std::string& target);
