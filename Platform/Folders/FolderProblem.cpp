#include "FolderProblem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Platform {
namespace {

std::string SystemReason(const std::string& path)
{
    return path + ": " + std::strerror(errno);
}

// Why part, in the folder parent, is no folder; errno tells why it did not stat.
std::string WhyMissing(const std::string& part, const std::string& parent)
{
    if (errno != ENOENT) return SystemReason(part);
    struct stat info {};
    if (::lstat(part.c_str(), &info) == 0) return part + " is not a folder";  // a link to nothing
    return ::access(parent.c_str(), W_OK | X_OK) == 0 ? part + " does not exist" : SystemReason(parent);
}

}  // namespace

std::string DescribeFolderProblem(const std::string& path)
{
    std::string parent = path.starts_with('/') ? "/" : ".";
    for (size_t end = 0; (end = path.find_first_not_of('/', end)) != std::string::npos;) {
        end = path.find('/', end);
        const std::string part = path.substr(0, end);
        struct stat info {};
        if (::stat(part.c_str(), &info) != 0) return WhyMissing(part, parent);
        if (!S_ISDIR(info.st_mode)) return part + " is not a folder";
        parent = part;
    }
    return {};
}

}  // namespace Platform
