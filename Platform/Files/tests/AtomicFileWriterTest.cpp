#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "AtomicFileWriter.h"
#include "TempFolder.h"

namespace {

using Platform::AtomicFileWriter;

// Runs body in a child process and answers its exit status; the child
// ends with _exit, as a crash would, without any clean-up of its own.
template <class Body>
int RunInChild(Body body)
{
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AtomicFileWriterTest, CreatesAndReplacesLeavingNothingElse)
{
    TempFolder folder("qv-ini");
    const std::string path = folder / "UserSettings.ini";
    std::string error;
    ASSERT_TRUE(AtomicFileWriter::Write(path, "first", &error)) << error;
    EXPECT_EQ(TempFolder::ReadText(path), "first");
    ASSERT_TRUE(AtomicFileWriter::Write(path, "second", &error)) << error;
    EXPECT_EQ(TempFolder::ReadText(path), "second");
    ASSERT_TRUE(AtomicFileWriter::Write(path, "", &error)) << error;
    EXPECT_EQ(TempFolder::ReadText(path), "");
    EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(AtomicFileWriterTest, KeepsThePermissionsOfTheReplacedFile)
{
    TempFolder folder("qv-ini");
    const std::string path = folder / "AppSettings.ini";
    TempFolder::WriteText(path, "old");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(AtomicFileWriter::Write(path, "new", nullptr));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// As root the saver may replace another user's file: it stays theirs, with
// its mode. Through a followed link the file at the end keeps them.
TEST(AtomicFileWriterTest, KeepsTheOwnerAndGroupOfTheReplacedFile)
{
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    TempFolder folder("qv-ini");
    const std::string path = folder / "shared.trs";
    const std::string link = folder / "link.trs";
    TempFolder::WriteText(path, "old");
    ASSERT_EQ(chown(path.c_str(), 12345, 23456), 0);
    ASSERT_EQ(chmod(path.c_str(), 0664), 0);
    std::filesystem::create_symlink("shared.trs", link);
    const struct {
        const char* what;
        std::string written;
        AtomicFileWriter::Links links;
    } rows[] = {
        {"the file", path, AtomicFileWriter::Links::kReplace},
        {"through a link", link, AtomicFileWriter::Links::kFollow},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::string error;
        ASSERT_TRUE(AtomicFileWriter::Write(row.written, row.what, &error, row.links)) << error;
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 12345u);
        EXPECT_EQ(info.st_gid, 23456u);
        EXPECT_EQ(info.st_mode & 07777, 0664u);
        EXPECT_EQ(TempFolder::ReadText(path), row.what);
    }
}

// Followed, a link stays as it was and the file at the end of its chain gets
// the new content, created when the link dangles; replaced, it becomes a file.
TEST(AtomicFileWriterTest, FollowedLinksStayAndTheFileTheyNameIsWritten)
{
    TempFolder folder("qv-ini");
    TempFolder other("qv-ini-other");
    TempFolder::WriteText(folder / "target.trs", "old");
    TempFolder::WriteText(other / "elsewhere.trs", "old");
    std::filesystem::create_symlink("target.trs", folder / "relative.trs");
    std::filesystem::create_symlink(folder / "target.trs", folder / "absolute.trs");
    std::filesystem::create_symlink("relative.trs", folder / "chain.trs");
    std::filesystem::create_symlink(other / "elsewhere.trs", folder / "away.trs");
    std::filesystem::create_symlink("new.trs", folder / "dangling.trs");
    const struct {
        const char* link;
        std::string end;
    } rows[] = {
        {"relative.trs", folder / "target.trs"}, {"absolute.trs", folder / "target.trs"},
        {"chain.trs", folder / "target.trs"},    {"away.trs", other / "elsewhere.trs"},
        {"dangling.trs", folder / "new.trs"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.link);
        const std::string link = folder / row.link;
        const std::filesystem::path pointsAt = std::filesystem::read_symlink(link);
        std::string error;
        ASSERT_TRUE(AtomicFileWriter::Write(link, row.link, &error, AtomicFileWriter::Links::kFollow)) << error;
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(std::filesystem::read_symlink(link), pointsAt);
        EXPECT_EQ(TempFolder::ReadText(row.end), row.link);
    }
    // Six links, the target and the file the dangling link named; no temporaries.
    EXPECT_EQ(folder.EntryCount(), 7u);
    EXPECT_EQ(other.EntryCount(), 1u);

    ASSERT_TRUE(AtomicFileWriter::Write(folder / "chain.trs", "replaced", nullptr));
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "chain.trs"));
    EXPECT_EQ(TempFolder::ReadText(folder / "chain.trs"), "replaced");
    EXPECT_EQ(TempFolder::ReadText(folder / "target.trs"), "chain.trs");
}

// A loop of links, a dangling link into a missing folder, or a link to what
// is no regular file writes nothing, leaves what was there and says why.
TEST(AtomicFileWriterTest, LinksThatLeadToNoFileFailWithAReason)
{
    TempFolder folder("qv-ini");
    std::filesystem::create_symlink("loop-b.trs", folder / "loop-a.trs");
    std::filesystem::create_symlink("loop-a.trs", folder / "loop-b.trs");
    std::filesystem::create_symlink("missing/new.trs", folder / "nowhere.trs");
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("fifo", folder / "to-fifo.trs");
    std::filesystem::create_symlink("/dev/null", folder / "to-device.trs");
    const struct {
        const char* link;
        const char* reason;
    } rows[] = {
        {"loop-a.trs", "Too many levels of symbolic links"},
        {"nowhere.trs", "No such file or directory"},
        {"to-fifo.trs", "it is not a regular file"},
        {"to-device.trs", "it is not a regular file"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.link);
        std::string error;
        EXPECT_FALSE(AtomicFileWriter::Write(folder / row.link, "x", &error, AtomicFileWriter::Links::kFollow));
        EXPECT_NE(error.find(row.reason), std::string::npos) << error;
        EXPECT_TRUE(std::filesystem::is_symlink(folder / row.link));
    }
    EXPECT_TRUE(std::filesystem::is_fifo(folder / "fifo"));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_EQ(folder.EntryCount(), 6u);
}

TEST(AtomicFileWriterTest, CrashBeforeTheRenameLeavesTheOldFile)
{
    TempFolder folder("qv-ini");
    const std::string path = folder / "UserSettings.ini";
    TempFolder::WriteText(path, "old content");
    const int status = RunInChild([&] {
        AtomicFileWriter::Staged staged = AtomicFileWriter::Stage(path, "new content", nullptr);
        if (!staged.IsValid()) return 1;
        _exit(0);  // dies with the new content written and synced, not yet renamed
    });
    ASSERT_EQ(status, 0);
    EXPECT_EQ(TempFolder::ReadText(path), "old content");
}

TEST(AtomicFileWriterTest, TheNextSaveRemovesTheTemporariesOfKilledSaves)
{
    TempFolder folder("qv-ini");
    const std::string path = folder / "UserSettings.ini";
    TempFolder::WriteText(path, "old content");
    for (int i = 0; i < 3; ++i) {
        RunInChild([&] {
            AtomicFileWriter::Staged staged = AtomicFileWriter::Stage(path, "killed midway", nullptr);
            raise(SIGKILL);
            return 0;
        });
    }
    // Each save removed the one killed before it: only the last is left.
    ASSERT_EQ(folder.EntryCount(), 2u);

    // Left alone: a save in progress here, a name whose writer lives (its
    // lock is free, as just after it was created), other files' temporaries.
    AtomicFileWriter::Staged live = AtomicFileWriter::Stage(path, "in progress", nullptr);
    ASSERT_TRUE(live.IsValid());
    const std::string kept[] = {
        live.GetTemporaryPath(),
        folder / (".UserSettings.ini.tmp-" + std::to_string(getpid()) + "-Ab12Cd"),
        folder / ".UserSettings.ini.tmp-notapid",
        folder / ".AppSettings.ini.tmp-999999999-Ab12Cd",
    };
    for (size_t i = 1; i < std::size(kept); ++i) TempFolder::WriteText(kept[i], "x");

    ASSERT_TRUE(AtomicFileWriter::Write(path, "new content", nullptr));
    EXPECT_EQ(TempFolder::ReadText(path), "new content");
    for (const std::string& file : kept) EXPECT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_EQ(folder.EntryCount(), 1u + std::size(kept));
}

TEST(AtomicFileWriterTest, AbandonedStageRemovesItsTemporaryFile)
{
    TempFolder folder("qv-ini");
    const std::string path = folder / "UserSettings.ini";
    TempFolder::WriteText(path, "old content");
    std::string temporary;
    {
        AtomicFileWriter::Staged staged = AtomicFileWriter::Stage(path, "new content", nullptr);
        ASSERT_TRUE(staged.IsValid());
        temporary = staged.GetTemporaryPath();
        EXPECT_EQ(TempFolder::ReadText(temporary), "new content");
        EXPECT_EQ(TempFolder::ReadText(path), "old content");
    }
    EXPECT_FALSE(std::filesystem::exists(temporary));
    EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(AtomicFileWriterTest, FullDiskLeavesTheOldFileAndNoTemporary)
{
    TempFolder folder("qv-ini");
    const std::string path = folder / "UserSettings.ini";
    TempFolder::WriteText(path, "old content");
    // A file-size limit makes write() fail as a full disk does.
    const int status = RunInChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        std::string error;
        const bool written = AtomicFileWriter::Write(path, std::string(100000, 'n'), &error);
        return written || error.empty() ? 1 : 0;
    });
    ASSERT_EQ(status, 0);
    EXPECT_EQ(TempFolder::ReadText(path), "old content");
    EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(AtomicFileWriterTest, MissingFolderFailsWithAReason)
{
    TempFolder folder("qv-ini");
    std::string error;
    EXPECT_FALSE(AtomicFileWriter::Write(folder / "missing/UserSettings.ini", "x", &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    AtomicFileWriter::Staged nothing;
    EXPECT_FALSE(AtomicFileWriter::Commit(nothing, &error));
}

}  // namespace
