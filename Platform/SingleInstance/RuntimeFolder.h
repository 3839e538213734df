#pragma once
// Where the single-instance lock and socket live: the user's runtime folder
// ($XDG_RUNTIME_DIR) when it is private, else a private folder of the user
// under /tmp, else (when another user took that name) a private folder under
// the user's cache folder. Never a folder another user can enter, so no one
// else can receive a hand-over or switch the guard off.
// A start without $XDG_RUNTIME_DIR (under su, ssh or cron) also looks in the
// runtime folder the desktop session made for the user, where an editor
// started from the desktop keeps its lock. A start given a runtime folder of
// its own and $TMPDIR (a test's editor) neither finds nor is found by others.
#include <string>
#include <vector>

namespace Platform::SingleInstance {

struct FolderChoices {
    const char* xdgRuntimeDir = nullptr;  // may be null
    std::string tmp = "/tmp";  // $TMPDIR when it is an absolute path
    std::string cacheHome;  // $XDG_CACHE_HOME, else $HOME/.cache; empty: none
    // Where the session manager makes each user's runtime folder, named by
    // the uid ("/run/user"); empty: none.
    std::string sessionRuntimeRoot;
};

// The choices the environment gives.
FolderChoices EnvironmentFolderChoices();
// The first usable of the three; empty when none can be used.
std::string RuntimeFolder(const FolderChoices& choices);
// Each of the three that exists and is private, whatever took the others,
// and, unless $XDG_RUNTIME_DIR gave a usable folder, the session's runtime
// folder of this user when it is a real folder of this user with mode 0700:
// where an editor started earlier, under other conditions, may run. None is
// made.
std::vector<std::string> RuntimeFolders(const FolderChoices& choices);

// Whether path is a folder (links followed) owned by this user that no one
// else may enter.
bool IsPrivateFolder(const std::string& path);
// base/name, made with mode 0700 when missing. Empty unless it is a real
// folder (not a link) owned by this user that no one else may enter, so
// another user cannot plant or read the lock and socket.
std::string PrivateFolder(const std::string& base, const std::string& name);
// Whether path is such a folder, made or not by PrivateFolder.
bool IsOwnRealFolder(const std::string& path);

}  // namespace Platform::SingleInstance
