#pragma once
// Why a folder the program needs is not there, for a message that names
// what is in the way.
#include <string>

namespace Platform {

// Empty when path is a folder (links followed). Otherwise the first part of
// path that is in the way ("/a/b is not a folder"), or why the first missing
// part cannot be made in the folder before it.
std::string DescribeFolderProblem(const std::string& path);

}  // namespace Platform
