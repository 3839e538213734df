#include "PlatformEntryServices.h"

#include <cstdio>

#include "DebugLog.h"
#include "FontFolders.h"
#include "LanguageId.h"
#include "MessageBoxService.h"

PlatformEntryServices::PlatformEntryServices() = default;

PlatformEntryServices::~PlatformEntryServices()
{
    if (mFontSetup.joinable()) mFontSetup.join();
}

bool PlatformEntryServices::StartPlatform()
{
    // The display opens while the process has one thread: libX11 reads the
    // input method's compose table (half a megabyte) one character at a time,
    // and with a second thread running each of those reads takes a lock.
    mVideo = std::make_unique<Platform::Window::SdlVideo>();
    if (!mVideo->HasDisplay()) {
        std::fputs("tarsel-editor: no display to open the editor's window on (is DISPLAY set?)\n", stderr);
        mVideo.reset();
        return false;
    }
    // Fonts are first needed once the skin is read; until then their set-up
    // overlaps the reading.
    if (!mFontSetup.joinable()) mFontSetup = std::thread(&Platform::LoadFontSetup);
    return true;
}

void PlatformEntryServices::EndPlatform()
{
    if (mFontSetup.joinable()) mFontSetup.join();
    mInstance.reset();
    mVideo.reset();
}

int32_t PlatformEntryServices::GetUserLanguageId()
{
    return Platform::GetUserDefaultLanguageId();
}

void PlatformEntryServices::ShowStartupError(const QV::String& text, const QV::String& caption)
{
    (void)Platform::ShowMessageBox(text, caption, Platform::MessageBoxFlag::kIconError);
}

bool PlatformEntryServices::AcquireSingleInstance(const QV::String& name)
{
    using Platform::SingleInstance::InstanceGuard;
    mInstance = std::make_unique<InstanceGuard>(name.ToUtf8(), &Platform::Window::WakeLoop);
    if (mInstance->Acquire() != InstanceGuard::Role::kFirst) return false;
    // The editor runs all the same; the user learns what a later start will do, and why.
    if (!mInstance->IsListening()) {
        const char* later = mInstance->HoldsLock()
                                ? "a later start will find this editor but cannot hand it its command line, "
                                  "and will end with -1"
                                : "a later start will not find this editor and will open a second one";
        std::fprintf(stderr, "tarsel-editor: %s: %s\n", later, mInstance->GetProblem().c_str());
    }
    return true;
}

bool PlatformEntryServices::HandOverToRunningInstance(const std::string& commandLine)
{
    return mInstance && mInstance->SendToRunning(commandLine);
}

void PlatformEntryServices::OpenDebugConsole()
{
    QV::OpenDebugConsole();
}

void PlatformEntryServices::SetDebugTarget(const std::optional<std::string>& host, int32_t port)
{
    QV::DebugLog::SetEndpoint(host ? host->c_str() : nullptr, port);
}

int32_t PlatformEntryServices::RunPlainMessageLoop()
{
    // Start-up never asks for it: the editor always has a main window.
    return 1;
}

std::vector<std::string> PlatformEntryServices::TakeHandedOverCommandLines()
{
    return mInstance ? mInstance->TakeReceived() : std::vector<std::string>{};
}
