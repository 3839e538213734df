#pragma once
// Replaces a file's content so that the old or the new content is there,
// never a mix or nothing: a temporary file in the same folder is written and
// (unless the caller chooses otherwise) synced, then renamed over the target.
// The new file keeps the old one's permissions, and its owner and group where
// the process may set them.
//
// A temporary file is named ".<target>.tmp-<pid>-XXXXXX" and locked (flock)
// by its writer until it is renamed or removed. One whose writer died (its
// process is gone and its lock is free) is stale: the next Stage or
// RemoveStaleTemporaries for that target removes it.
//
// A caller may also put a staged file in place by a rename of its own (the
// simulated keyboard's state file swaps it with the old one).
#include <string>
#include <string_view>

namespace Platform {

class AtomicFileWriter {
public:
    // What a target that is a symbolic link stands for.
    enum class Links {
        kReplace,  // the link itself: a plain file takes its place
        // The file at the end of its chain, made when missing; the links stay.
        // An end that is no regular file (a folder, a FIFO, a device) is refused.
        kFollow,
    };

    // The new content written beside the target, not yet in place.
    // The temporary file is removed unless it was committed.
    class Staged {
    public:
        Staged() = default;
        ~Staged();
        Staged(Staged&& other) noexcept;
        Staged& operator=(Staged&& other) noexcept;
        Staged(const Staged&) = delete;
        Staged& operator=(const Staged&) = delete;

        bool IsValid() const { return !mTemporaryPath.empty(); }
        const std::string& GetTemporaryPath() const { return mTemporaryPath; }
        // The caller renamed the temporary file into place: its name is no
        // longer ours to remove. The lock goes.
        void MarkPlaced();

    private:
        friend class AtomicFileWriter;
        void Discard();

        std::string mTargetPath;
        std::string mTemporaryPath;
        int mLockedFd = -1;  // holds the lock while staged
    };

    struct StageOptions {
        // Synced before it may be committed: the new content survives a crash
        // of the machine, not only of the program.
        bool sync = true;
        // The stale temporary files of earlier writers go first. A caller
        // that writes often removes them once instead.
        bool removeStale = true;
        Links links = Links::kReplace;
    };

    // Writes content to a new temporary file beside path, with the default
    // options unless others are given.
    // An invalid result (with error set) leaves nothing behind.
    static Staged Stage(const std::string& path, std::string_view content, std::string* error);
    static Staged Stage(const std::string& path, std::string_view content, std::string* error,
                        StageOptions options);
    // Renames the staged file over its target and syncs the folder.
    static bool Commit(Staged& staged, std::string* error);

    // Removes the stale temporary files of earlier writers of path.
    static void RemoveStaleTemporaries(const std::string& path);

    // Stage and Commit in one step.
    static bool Write(const std::string& path, std::string_view content, std::string* error,
                      Links links = Links::kReplace);
};

}  // namespace Platform
