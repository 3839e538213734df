#pragma once
// The processes a process started and has not reaped yet (zombies too), read
// from /proc: how a test finds what the program it drives has started.
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace TestSupport {

struct ChildProcess {
    pid_t pid = 0;
    std::string name;  // the kernel's short name (at most 15 characters)
};

inline std::vector<ChildProcess> ChildProcesses(pid_t parent)
{
    std::vector<ChildProcess> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string pid = entry.path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const size_t nameStart = stat.find('('), nameEnd = stat.rfind(')');
        if (nameStart == std::string::npos || nameEnd == std::string::npos || nameEnd < nameStart) continue;
        std::istringstream fields(stat.substr(nameEnd + 1));
        std::string state;
        pid_t ppid = 0;
        if (fields >> state >> ppid && ppid == parent) {
            children.push_back({static_cast<pid_t>(std::stol(pid)), stat.substr(nameStart + 1, nameEnd - nameStart - 1)});
        }
    }
    return children;
}

}  // namespace TestSupport
