// The status strip against the real engine and the device library built
// here, the simulated keyboard switched on or off (TARSEL_SIMULATOR, set at
// build time for each of the two programs made from this file: the library
// reads the setting once per process, when it is first used).
#include <gtest/gtest.h>

#include <cstdlib>

#include "LControlFactory.h"
#include "LLabel.h"
#include "LNotificationCenterManager.h"
#include "LRootModuleEngine.h"
#include "LStatusView.h"
#include "ShippedSkinApplication.h"

namespace {

using namespace QV;

RCPtr<LStatusView> MakeView()
{
    RCPtr<LStatusView> view(new LStatusView(nullptr, u"viewStatus"));
    RCPtr<LControl> label(new LLabel(view.Get(), u"labelConnection"));
    EXPECT_GE(view->Initialize(), 0);
    view->SetInitialized(true);
    return view;
}

// The simulated keyboard names itself, so its owner never takes it for a
// plugged-in Tarsel; switched off, no keyboard is there at all.
constexpr const char* kExpected = TARSEL_SIMULATOR_SETTING[0] == '0' ? "No keyboard connected"
                                                                     : "Tarsel Simulator connected";

TEST(StatusViewEngineTest, SaysWhichKeyboardTheLibraryFound)
{
    ASSERT_EQ(::setenv("TARSEL_SIMULATOR", TARSEL_SIMULATOR_SETTING, 1), 0);
    ShippedSkinApplication app;
    ScopedControlApplication scope(app);
    ASSERT_GE(app.loaded, 0);
    {
        // A strip made before the engine hears of the connection, and one made after.
        RCPtr<LStatusView> early = MakeView();
        early->ShowConnection(true, u"Tarsel");  // what a stale strip would show
        const RCPtr<LRootModuleEngine> engine(new LRootModuleEngine());
        SetRootModuleEngine(engine);
        ASSERT_EQ(engine->Initialize(0), 0);
        ASSERT_FALSE(engine->IsOffline());  // the library itself loaded
        LNotificationCenterManager::GetInstance()->ProcessNotifications(true);
        EXPECT_EQ(early->GetConnectionText().ToUtf8(), kExpected);

        RCPtr<LStatusView> late = MakeView();
        EXPECT_EQ(late->GetConnectionText().ToUtf8(), kExpected);

        early->ReleaseInternalReferences();
        late->ReleaseInternalReferences();
        SetRootModuleEngine(nullptr);
        (void)engine->ReleaseInternalReferences();
    }
}

}  // namespace
