#pragma once

#include <string>

// The file a request path "/failures/NAME" stands for: a PNG directly inside the picture folder
// whose name holds only letters, digits, '-' and '_' before ".png", and that is a regular file,
// not a link. Empty for any other path, so nothing outside the folder is ever reached and the
// folder itself is never listed.
std::string FailurePicturePath(const std::string& pictureFolder, const std::string& requestPath);

// The prefix of request paths for failure pictures.
constexpr const char* kFailuresPrefix = "/failures/";
