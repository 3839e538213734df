#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "Eventually.h"
#include "GuardTestSupport.h"
#include "InstanceGuard.h"
#include "InstanceListener.h"
#include "InstanceMessage.h"
#include "RuntimeFolder.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"

namespace {

using namespace Platform::SingleInstance;
using namespace Platform::SingleInstance::Testing;
using Role = InstanceGuard::Role;
using Texts = std::vector<std::string>;

constexpr const char* kName = "TestMainWindowClassPrevent";

class InstanceGuardTest : public testing::Test {
protected:
    std::unique_ptr<InstanceGuard> MakeGuard()
    {
        return std::make_unique<InstanceGuard>(
            kName, [this] { ++wakes; }, folder.Path());
    }
    std::string LockPath() const { return folder / (std::string(kName) + ".lock"); }
    std::string SocketPath() const { return folder / (std::string(kName) + ".socket"); }

    // Sends raw bytes as a foreign or broken client would; the listener's
    // answer byte, or -1 when it closed without one.
    int SendRaw(const std::string& bytes)
    {
        UniqueFd fd = Connect(SocketPath());
        if (!fd.IsValid() || !WriteAll(fd.Get(), bytes.data(), bytes.size())) return -2;
        ::shutdown(fd.Get(), SHUT_WR);
        char answer = 0;
        return ReadExactly(fd.Get(), &answer, 1) ? answer : -1;
    }

    TempFolder folder{"single-instance"};
    std::atomic<int> wakes{0};
};

TEST_F(InstanceGuardTest, SecondStartHandsItsTextToTheFirst)
{
    auto first = MakeGuard();
    ASSERT_EQ(first->Acquire(), Role::kFirst);
    ASSERT_TRUE(first->IsListening()) << first->GetProblem();

    InstanceGuard second(kName, nullptr, folder.Path());
    ASSERT_EQ(second.Acquire(), Role::kOtherRunning);
    EXPECT_TRUE(second.SendToRunning("/usr/bin/editor -DEBUG_CONSOLE \xC3\xBC"));
    EXPECT_TRUE(second.SendToRunning(""));
    EXPECT_EQ(wakes, 2);
    struct stat info {};
    ASSERT_EQ(::stat(SocketPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(first->TakeReceived(), (Texts{"/usr/bin/editor -DEBUG_CONSOLE \xC3\xBC", ""}));
    EXPECT_TRUE(first->TakeReceived().empty());
    // The first instance hands nothing to itself.
    EXPECT_FALSE(first->SendToRunning("x"));
}

TEST_F(InstanceGuardTest, GoingAwayFreesTheLockAndRemovesTheSocket)
{
    auto first = MakeGuard();
    ASSERT_EQ(first->Acquire(), Role::kFirst);
    ASSERT_TRUE(std::filesystem::exists(SocketPath()));
    first.reset();
    EXPECT_FALSE(std::filesystem::exists(SocketPath()));

    auto next = MakeGuard();
    EXPECT_EQ(next->Acquire(), Role::kFirst);
    EXPECT_TRUE(next->IsListening());
}

TEST_F(InstanceGuardTest, StaleLockFileAndSocketWithoutHolderAreTakenOver)
{
    TempFolder::WriteText(LockPath(), "");
    ASSERT_TRUE(PlantDeadSocket(SocketPath()));

    auto first = MakeGuard();
    ASSERT_EQ(first->Acquire(), Role::kFirst);
    ASSERT_TRUE(first->IsListening()) << first->GetProblem();
    InstanceGuard second(kName, nullptr, folder.Path());
    EXPECT_TRUE(second.SendToRunning("again"));
    EXPECT_EQ(first->TakeReceived(), Texts{"again"});
}

TEST_F(InstanceGuardTest, HeldLockThatNobodyAnswersTakesNoHandOver)
{
    struct Row {
        const char* what;
        bool deadSocket;
    };
    for (const Row row : {Row{"no socket", false}, Row{"socket of a gone listener", true}}) {
        SCOPED_TRACE(row.what);
        const UniqueFd holder = HoldLock(LockPath());
        ASSERT_TRUE(holder.IsValid());
        if (row.deadSocket) {
            ASSERT_TRUE(PlantDeadSocket(SocketPath()));
        }

        InstanceGuard start(kName, nullptr, folder.Path());
        EXPECT_EQ(start.Acquire(), Role::kOtherRunning);
        EXPECT_FALSE(start.SendToRunning("anyone?"));
        std::filesystem::remove(SocketPath());
    }
}

TEST_F(InstanceGuardTest, BrokenOrForeignRecordsAreDropped)
{
    auto first = MakeGuard();
    ASSERT_EQ(first->Acquire(), Role::kFirst);
    const std::string good = EncodeMessage("ok");
    struct Row {
        const char* what;
        std::string bytes;
    };
    const Row rows[] = {
        {"wrong id", std::string("\x66\x04\x00\x00\x03\x00\x00\x00"
                                 "ab\x00",
                                 11)},
        {"no NUL", std::string("\x65\x04\x00\x00\x03\x00\x00\x00"
                               "abc",
                               11)},
        {"empty body", std::string("\x65\x04\x00\x00\x00\x00\x00\x00", 8)},
        // One byte over the cap, NUL included, so only the cap refuses it.
        {"oversized", std::string("\x65\x04\x00\x00\x01\x80\x00\x00", 8) + std::string(kMaxMessageBytes, 'a') + '\0'},
        {"huge length", std::string("\x65\x04\x00\x00\xFF\xFF\xFF\xFF", 8)},
        {"shorter than announced", std::string("\x65\x04\x00\x00\x10\x00\x00\x00"
                                               "ab\x00",
                                               11)},
        {"half a header", std::string("\x65\x04\x00", 3)},
        {"nothing", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_LE(SendRaw(row.bytes), 0);
        EXPECT_TRUE(first->TakeReceived().empty());
    }
    EXPECT_EQ(wakes, 0);
    // Text after the first NUL is not part of it; the listener still serves.
    EXPECT_EQ(SendRaw(std::string("\x65\x04\x00\x00\x07\x00\x00\x00"
                                  "abc\0def",
                                  15)),
              1);
    EXPECT_EQ(SendRaw(good), 1);
    EXPECT_EQ(first->TakeReceived(), (Texts{"abc", "ok"}));
    EXPECT_EQ(wakes, 2);
}

TEST_F(InstanceGuardTest, StalledClientIsCutOffAndLaterStartsStillGetThrough)
{
    auto first = MakeGuard();
    ASSERT_EQ(first->Acquire(), Role::kFirst);
    UniqueFd stalled = Connect(SocketPath());
    ASSERT_TRUE(stalled.IsValid());
    ASSERT_TRUE(WriteAll(stalled.Get(), "\x65\x04", 2));  // and never more

    InstanceGuard second(kName, nullptr, folder.Path());
    EXPECT_TRUE(second.SendToRunning("after the stall"));
    EXPECT_EQ(first->TakeReceived(), Texts{"after the stall"});
}

TEST_F(InstanceGuardTest, IdleClientsHeldOpenKeepNoStartOut)
{
    for (const size_t idle : {size_t{17}, size_t{24}}) {
        SCOPED_TRACE(idle);
        auto first = MakeGuard();
        ASSERT_EQ(first->Acquire(), Role::kFirst);
        std::vector<UniqueFd> held;
        for (size_t i = 0; i < idle; ++i) {
            held.push_back(Connect(SocketPath()));
            ASSERT_TRUE(held.back().IsValid());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));

        InstanceGuard second(kName, nullptr, folder.Path());
        EXPECT_EQ(second.Acquire(), Role::kOtherRunning);
        EXPECT_TRUE(second.SendToRunning("past the idle ones"));
        EXPECT_EQ(first->TakeReceived(), Texts{"past the idle ones"});
    }
}

TEST_F(InstanceGuardTest, ABurstOfStartsWhileTheListenerIsHeldFindsItsPlacesAtOnce)
{
    // The first text holds the listener in its wake call, as a busy machine can.
    std::mutex lock;
    std::condition_variable changed;
    bool held = false;
    bool released = false;
    InstanceGuard first(
        kName,
        [&] {
            std::unique_lock hold(lock);
            if (held) return;
            held = true;
            changed.notify_all();
            changed.wait(hold, [&] { return released; });
        },
        folder.Path());
    ASSERT_EQ(first.Acquire(), Role::kFirst);
    const UniqueFd holder = Connect(SocketPath());
    const std::string record = EncodeMessage("held");
    ASSERT_TRUE(holder.IsValid() && WriteAll(holder.Get(), record.data(), record.size()));
    {
        std::unique_lock hold(lock);
        changed.wait(hold, [&] { return held; });
    }

    // Each start of the burst connects without waiting: a full queue would refuse it.
    const auto address = SocketAddress(SocketPath());
    std::vector<UniqueFd> burst;
    Texts sent{"held"};
    for (int i = 0; i < InstanceListener::kBacklog; ++i) {
        SCOPED_TRACE(i);
        UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        ASSERT_EQ(::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address), 0)
            << std::strerror(errno);
        sent.push_back("burst " + std::to_string(i));
        const std::string text = EncodeMessage(sent.back());
        ASSERT_TRUE(WriteAll(fd.Get(), text.data(), text.size()));
        burst.push_back(std::move(fd));
    }
    {
        std::lock_guard hold(lock);
        released = true;
    }
    changed.notify_all();

    char answer = 0;
    EXPECT_TRUE(ReadExactly(holder.Get(), &answer, 1) && answer == 1);
    for (const UniqueFd& fd : burst) {
        ::fcntl(fd.Get(), F_SETFL, 0);
        answer = 0;
        EXPECT_TRUE(ReadExactly(fd.Get(), &answer, 1) && answer == 1);
    }
    EXPECT_EQ(first.TakeReceived(), sent);
}

TEST_F(InstanceGuardTest, AConnectAndCloseFloodKeepsNoStartOut)
{
    using Clock = std::chrono::steady_clock;
    auto first = MakeGuard();
    ASSERT_EQ(first->Acquire(), Role::kFirst);
    // Bounded in time and in count, whichever ends first.
    constexpr auto kFlood = std::chrono::seconds(4);
    constexpr int kMaxPerThread = 40000;
    const auto end = Clock::now() + kFlood;
    std::atomic<int> connections{0};
    std::vector<std::thread> flood;
    for (int t = 0; t < 8; ++t) {
        flood.emplace_back([&] {
            for (int i = 0; i < kMaxPerThread && Clock::now() < end; ++i) {
                if (Connect(SocketPath()).IsValid()) ++connections;
            }
        });
    }
    Texts sent;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int start = 0; start < 6 && Clock::now() + std::chrono::milliseconds(500) < end; ++start) {
        InstanceGuard later(kName, nullptr, folder.Path());
        EXPECT_EQ(later.Acquire(), Role::kOtherRunning);
        sent.push_back("start " + std::to_string(start));
        EXPECT_TRUE(later.SendToRunning(sent.back())) << sent.back();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    for (std::thread& thread : flood) thread.join();
    EXPECT_GT(connections, 100) << "no flood";
    EXPECT_FALSE(sent.empty());
    EXPECT_EQ(first->TakeReceived(), sent);
}

// Sends one byte of a good record every 0.8 s until stopped or cut off.
class SlowClient {
public:
    explicit SlowClient(const std::string& socketPath) : mFd(Connect(socketPath))
    {
        mThread = std::thread([this] {
            const std::string record = EncodeMessage("slow");
            for (char byte : record) {
                if (!WriteAll(mFd.Get(), &byte, 1)) {
                    cutOff = true;
                    return;
                }
                std::unique_lock hold(mLock);
                if (mStop.wait_for(hold, std::chrono::milliseconds(800), [this] { return mStopping; })) return;
            }
        });
    }
    ~SlowClient()
    {
        {
            std::lock_guard hold(mLock);
            mStopping = true;
        }
        mStop.notify_one();
        mThread.join();
    }
    bool IsConnected() const { return mFd.IsValid(); }
    std::atomic<bool> cutOff{false};

private:
    UniqueFd mFd;
    std::mutex mLock;
    std::condition_variable mStop;
    bool mStopping = false;
    std::thread mThread;
};

TEST_F(InstanceGuardTest, ASlowClientDelaysNoHandOverAndNoQuit)
{
    using Clock = std::chrono::steady_clock;
    auto first = MakeGuard();
    ASSERT_EQ(first->Acquire(), Role::kFirst);
    SlowClient slow(SocketPath());
    ASSERT_TRUE(slow.IsConnected());
    UniqueFd silent = Connect(SocketPath());
    ASSERT_TRUE(silent.IsValid());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    InstanceGuard second(kName, nullptr, folder.Path());
    const auto sendStart = Clock::now();
    EXPECT_TRUE(second.SendToRunning("beside the slow one"));
    EXPECT_LT(Clock::now() - sendStart, std::chrono::milliseconds(1000));
    EXPECT_EQ(first->TakeReceived(), Texts{"beside the slow one"});

    // Each is dropped at its one deadline for the whole record, whatever it still sends.
    EXPECT_EVENTUALLY(slow.cutOff.load());
    char answer = 5;
    EXPECT_EQ(::recv(silent.Get(), &answer, 1, 0), 1);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(::recv(silent.Get(), &answer, 1, 0), 0);
    EXPECT_TRUE(first->TakeReceived().empty());

    // Quitting never waits on a client.
    SlowClient another(SocketPath());
    UniqueFd silentAgain = Connect(SocketPath());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto quitStart = Clock::now();
    first.reset();
    EXPECT_LT(Clock::now() - quitStart, std::chrono::milliseconds(1000));
}

TEST_F(InstanceGuardTest, AHandOverNobodyAnswersEndsAtItsOneDeadline)
{
    // A running instance that listens but never reads or answers.
    const UniqueFd holder = HoldLock(LockPath());
    ASSERT_TRUE(holder.IsValid());
    const auto address = SocketAddress(SocketPath());
    const UniqueFd mute(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ASSERT_EQ(::bind(mute.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address), 0);
    ASSERT_EQ(::listen(mute.Get(), 8), 0);

    InstanceGuard start(kName, nullptr, folder.Path());
    const auto began = std::chrono::steady_clock::now();
    EXPECT_FALSE(start.SendToRunning("anyone?"));
    const auto took = std::chrono::steady_clock::now() - began;
    EXPECT_GE(took, std::chrono::milliseconds(900));
    // A second try with a deadline of its own would take 2 s; the margin is a busy machine's.
    EXPECT_LT(took, std::chrono::milliseconds(2000));
}

TEST_F(InstanceGuardTest, UnusableFolderRunsInFullAndSaysWhy)
{
    struct Row {
        const char* what;
        std::string folder;
    };
    const Row rows[] = {
        {"missing folder", folder / "missing"},
        {"socket path too long", folder.Path() + "/" + std::string(120, 'd')},
    };
    std::filesystem::create_directory(rows[1].folder);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        InstanceGuard guard(kName, nullptr, row.folder);
        EXPECT_EQ(guard.Acquire(), Role::kFirst);
        EXPECT_FALSE(guard.IsListening());
        EXPECT_FALSE(guard.GetProblem().empty());
    }
    // No private folder wherever the environment leads: a file stands in each place.
    const std::string file = folder / "a-file";
    std::ofstream(file) << "in the way";
    InstanceGuard guard(kName, nullptr, FolderChoices{file.c_str(), file, file, ""});
    EXPECT_EQ(guard.Acquire(), Role::kFirst);
    EXPECT_FALSE(guard.IsListening());
    EXPECT_EQ(guard.GetProblem(), "no private runtime folder");
}

TEST(RuntimeFolderTest, PrivateFolderIsOnlyTakenWhenNobodyElseCanEnter)
{
    TempFolder base{"runtime-folder"};
    std::filesystem::create_directory(base / "open");
    ::chmod((base / "open").c_str(), 0755);
    std::filesystem::create_directory(base / "private");
    ::chmod((base / "private").c_str(), 0700);
    std::filesystem::create_directory_symlink(base / "private", base / "link");
    TempFolder::WriteText(base / "file", "x");
    struct Row {
        const char* name;
        bool usable;
    };
    for (const Row row :
         {Row{"new", true}, Row{"private", true}, Row{"open", false}, Row{"link", false}, Row{"file", false}}) {
        SCOPED_TRACE(row.name);
        const std::string got = PrivateFolder(base.Path(), row.name);
        EXPECT_EQ(got, row.usable ? base / row.name : "");
        if (row.usable) {
            struct stat info {};
            ASSERT_EQ(::lstat(got.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0700u);
        }
    }
}

TEST(RuntimeFolderTest, PrivateRuntimeFolderFirstThenTmpThenTheCacheFolder)
{
    TempFolder base{"runtime-choice"};
    const std::string name = "tarsel-" + std::to_string(::getuid());
    std::filesystem::create_directory(base / "xdg-private");
    ::chmod((base / "xdg-private").c_str(), 0700);
    std::filesystem::create_directory(base / "xdg-open");
    ::chmod((base / "xdg-open").c_str(), 0755);
    std::filesystem::create_directory(base / "tmp");
    std::filesystem::create_directory(base / "taken-tmp");
    // Someone else's folder by that name, as far as its mode tells.
    std::filesystem::create_directory(base / ("taken-tmp/" + name));
    ::chmod((base / ("taken-tmp/" + name)).c_str(), 0777);
    const std::string xdgPrivate = base / "xdg-private";
    const std::string xdgOpen = base / "xdg-open";
    const std::string missing = base / "missing";
    struct Row {
        const char* what;
        const char* xdg;
        std::string tmp;
        std::string expected;
    };
    const Row rows[] = {
        {"private runtime folder", xdgPrivate.c_str(), base / "tmp", xdgPrivate},
        {"runtime folder others may enter", xdgOpen.c_str(), base / "tmp", base / ("tmp/" + name)},
        {"missing runtime folder", missing.c_str(), base / "tmp", base / ("tmp/" + name)},
        {"relative runtime folder", "relative/dir", base / "tmp", base / ("tmp/" + name)},
        {"unset", nullptr, base / "tmp", base / ("tmp/" + name)},
        {"name under tmp taken", nullptr, base / "taken-tmp", base / ("cache/deeper/" + name)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string got = RuntimeFolder(FolderChoices{row.xdg, row.tmp, base / "cache/deeper", ""});
        EXPECT_EQ(got, row.expected);
        EXPECT_TRUE(IsPrivateFolder(got));
    }
    EXPECT_EQ(RuntimeFolder(FolderChoices{nullptr, base / "taken-tmp", "", ""}), "");
}

TEST(RuntimeFolderTest, EveryFolderAnEarlierStartMayHaveChosenIsListedAndNoneMade)
{
    TempFolder base{"runtime-folders"};
    const std::string name = "tarsel-" + std::to_string(::getuid());
    const std::string xdg = base / "xdg";
    for (const std::string& path : {xdg, base / ("tmp/" + name), base / ("cache/" + name)}) {
        std::filesystem::create_directories(path);
        ::chmod(path.c_str(), 0700);
    }
    const FolderChoices all{xdg.c_str(), base / "tmp", base / "cache", ""};
    EXPECT_EQ(RuntimeFolders(all), (Texts{xdg, base / ("tmp/" + name), base / ("cache/" + name)}));

    // One others may enter, or none made yet: left out, and still not made.
    ::chmod((base / ("tmp/" + name)).c_str(), 0777);
    EXPECT_EQ(RuntimeFolders(FolderChoices{nullptr, base / "tmp", base / "none", ""}), Texts{});
    EXPECT_FALSE(std::filesystem::exists(base / "none"));
}

// The runtime folder a desktop session makes for the user counts only as the
// session manager makes it: a real folder of this user with mode 0700.
TEST(RuntimeFolderTest, TheSessionRuntimeFolderIsLookedInOnlyWhenItIsTheUsersOwn)
{
    TempFolder base{"runtime-session-root"};
    const std::string uid = std::to_string(::getuid());
    std::filesystem::create_directory(base / "tmp");
    const auto folderWithMode = [&](mode_t mode) {
        return [&uid, mode](const std::string& root) {
            std::filesystem::create_directories(root + "/" + uid);
            ::chmod((root + "/" + uid).c_str(), mode);
        };
    };
    struct Row {
        const char* what;
        std::function<void(const std::string& root)> make;
        bool lookedIn;
    };
    const Row rows[] = {
        {"own, mode 0700", folderWithMode(0700), true},
        {"others may enter", folderWithMode(0755), false},
        {"group may enter", folderWithMode(0710), false},
        {"not writable", folderWithMode(0500), false},
        {"a link to an own 0700 folder",
         [&](const std::string& root) {
             std::filesystem::create_directories(root);
             std::filesystem::create_directory(base / "target");
             ::chmod((base / "target").c_str(), 0700);
             std::filesystem::create_directory_symlink(base / "target", root + "/" + uid);
         },
         false},
        {"a file", [&](const std::string& root) { TempFolder::WriteText(root + "/" + uid, "x"); }, false},
        {"missing", [](const std::string& root) { std::filesystem::create_directories(root); }, false},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string root = base / ("root" + std::to_string(++n));
        row.make(root);
        const FolderChoices choices{nullptr, base / "tmp", "", root};
        EXPECT_EQ(RuntimeFolders(choices), row.lookedIn ? Texts{root + "/" + uid} : Texts{});
        EXPECT_EQ(RuntimeFolder(choices), base / ("tmp/tarsel-" + uid)) << "never chosen to hold the lock";
        std::filesystem::remove(base / ("tmp/tarsel-" + uid));
    }
}

// A desktop start and a start without $XDG_RUNTIME_DIR (su, ssh, cron) find
// each other whichever comes first: one editor per user.
TEST(RuntimeFolderTest, StartsWithAndWithoutTheSessionsRuntimeFolderFindEachOther)
{
    TempFolder base{"runtime-session"};
    const std::string root = base / "run-user";
    const std::string session = root + "/" + std::to_string(::getuid());
    std::filesystem::create_directories(session);
    ::chmod(session.c_str(), 0700);
    std::filesystem::create_directory(base / "tmp");
    const FolderChoices desktop{session.c_str(), base / "tmp", base / "cache", root};
    const FolderChoices bare{nullptr, base / "tmp", base / "cache", root};
    struct Row {
        const char* what;
        const FolderChoices& first;
        const FolderChoices& later;
    };
    for (const Row& row : {Row{"desktop first", desktop, bare}, Row{"desktop later", bare, desktop}}) {
        SCOPED_TRACE(row.what);
        InstanceGuard editor(kName, nullptr, row.first);
        ASSERT_EQ(editor.Acquire(), Role::kFirst);
        ASSERT_TRUE(editor.IsListening()) << editor.GetProblem();
        InstanceGuard later(kName, nullptr, row.later);
        EXPECT_EQ(later.Acquire(), Role::kOtherRunning);
        EXPECT_TRUE(later.SendToRunning(row.what));
        EXPECT_EQ(editor.TakeReceived(), Texts{row.what});
    }
}

// A test's editor, given a runtime folder and a temporary folder of its own,
// and the user's editor, started from the desktop or without
// $XDG_RUNTIME_DIR: neither finds the other, whichever starts first. Two
// starts with the same folders still find each other.
TEST(RuntimeFolderTest, AStartGivenFoldersOfItsOwnKeepsApartFromTheUsersEditor)
{
    TempFolder base{"runtime-apart"};
    const std::string root = base / "run-user";
    const std::string session = root + "/" + std::to_string(::getuid());
    const std::string own = base / "own-runtime";
    for (const std::string& path : {session, own}) {
        std::filesystem::create_directories(path);
        ::chmod(path.c_str(), 0700);
    }
    std::filesystem::create_directories(base / "tmp");
    std::filesystem::create_directories(base / "own-tmp");
    const FolderChoices desktop{session.c_str(), base / "tmp", base / "cache", root};
    const FolderChoices bare{nullptr, base / "tmp", base / "cache", root};
    const FolderChoices test{own.c_str(), base / "own-tmp", base / "own-cache", root};
    struct Row {
        const char* what;
        const FolderChoices& first;
        const FolderChoices& later;
    };
    const Row rows[] = {{"desktop editor, then the test's", desktop, test},
                        {"bare editor, then the test's", bare, test},
                        {"the test's editor, then a desktop start", test, desktop},
                        {"the test's editor, then a bare start", test, bare}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        InstanceGuard first(kName, nullptr, row.first);
        ASSERT_EQ(first.Acquire(), Role::kFirst);
        InstanceGuard later(kName, nullptr, row.later);
        EXPECT_EQ(later.Acquire(), Role::kFirst);
        InstanceGuard again(kName, nullptr, row.later);
        EXPECT_EQ(again.Acquire(), Role::kOtherRunning);
    }
}

// The temporary folder's root is $TMPDIR when that is an absolute path, as
// for any POSIX program.
TEST(RuntimeFolderTest, TheTemporaryFolderComesFromTmpdir)
{
    struct Row {
        const char* tmpdir;
        const char* expected;
    };
    for (const Row row : {Row{"/var/tmp/mine", "/var/tmp/mine"}, Row{nullptr, "/tmp"}, Row{"", "/tmp"},
                          Row{"relative/tmp", "/tmp"}}) {
        SCOPED_TRACE(row.tmpdir ? row.tmpdir : "unset");
        ScopedEnvironment tmpdir("TMPDIR", row.tmpdir);
        EXPECT_EQ(EnvironmentFolderChoices().tmp, row.expected);
    }
}

// The name under /tmp taken when the editor started, free again at the next
// start: that start makes a fresh folder there, yet finds the editor.
TEST(RuntimeFolderTest, AFolderFreeAgainHidesNoRunningEditor)
{
    TempFolder base{"runtime-moved"};
    const std::string name = "tarsel-" + std::to_string(::getuid());
    const std::string squatted = base / ("tmp/" + name);
    std::filesystem::create_directories(squatted);
    ::chmod(squatted.c_str(), 0777);
    const FolderChoices choices{nullptr, base / "tmp", base / "cache", ""};
    std::atomic<int> wakes{0};
    InstanceGuard editor(kName, [&] { ++wakes; }, choices);
    ASSERT_EQ(editor.Acquire(), Role::kFirst);
    ASSERT_TRUE(editor.IsListening()) << editor.GetProblem();
    EXPECT_EQ(editor.GetLockPath(), base / ("cache/" + name + "/" + kName + ".lock"));

    std::filesystem::remove(squatted);
    for (const char* text : {"second", "third"}) {
        InstanceGuard later(kName, nullptr, choices);
        EXPECT_EQ(later.Acquire(), Role::kOtherRunning);
        EXPECT_TRUE(later.SendToRunning(text));
        EXPECT_TRUE(IsPrivateFolder(squatted)) << "made afresh";
    }
    EXPECT_EQ(editor.TakeReceived(), (Texts{"second", "third"}));
    EXPECT_EQ(wakes, 2);
}

}  // namespace
