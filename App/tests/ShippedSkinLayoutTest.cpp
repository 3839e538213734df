// The frame of every control of the shipped main window, at several window
// sizes, against the frames the layout gave before its re-layout walk was
// narrowed to the siblings a change can reach. QV_WRITE_FRAMES=<file> writes
// the table anew (only from a layout known to be right). And at the smallest
// window, whatever type a panel shows, every field of it shows whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EditPanelTypes.h"
#include "LListBox.h"
#include "LScrollbar.h"
#include "MainWindowSkinApplication.h"
#include "RootModuleInterface.h"

using namespace QV;

namespace {

void Dump(const LControl& control, const std::string& path, std::ostringstream& out)
{
    const DoubleRect& f = control.GetFrame();
    char line[160];
    std::snprintf(line, sizeof line, " %.17g %.17g %.17g %.17g\n", f.x, f.y, f.width, f.height);
    out << path << line;
    const ChildControlList& children = control.GetChildren();
    for (uint32_t i = 0; i < children.GetCount(); ++i) {
        const LControl* child = children.GetAt(i, ChildControlList::kInsertion);
        Dump(*child, path + "/" + child->GetName().ToUtf8(), out);
    }
}

// Hidden lists (closed drop-downs, menus not open) make their rows when first
// shown: each is shown once, so its rows are in the table too.
void ShowEveryListOnce(LControl& control)
{
    const ChildControlList& children = control.GetChildren();
    for (uint32_t i = 0; i < children.GetCount(); ++i) {
        LControl* child = const_cast<LControl*>(children.GetAt(i, ChildControlList::kInsertion));
        if (dynamic_cast<LListBox*>(child) && !child->GetLayout().isVisible) {
            child->SetVisible(true);
            child->SetVisible(false);
        }
        ShowEveryListOnce(*child);
    }
}

std::string Expected()
{
    std::ifstream in(SHIPPED_SKIN_FRAMES);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every shown control below `control` that its parent clips lies whole inside
// its parent's client area and ends above `floor` (a y in the window).
void ExpectShownWhole(const LControl& control, const std::string& path, double floor)
{
    const ChildControlList& children = control.GetChildren();
    const DoubleRect area = control.GetClientRect();
    for (uint32_t i = 0; i < children.GetCount(); ++i) {
        const LControl* child = children.GetAt(i, ChildControlList::kInsertion);
        if (!child->IsEffectivelyVisible(false) || !child->ClipsToParent()) continue;
        const std::string name = path + "/" + child->GetName().ToUtf8();
        const DoubleRect& f = child->GetFrame();
        EXPECT_TRUE(f.x >= 0 && f.y >= 0 && f.x + f.width <= area.width && f.y + f.height <= area.height)
            << name << " at " << f.x << "," << f.y << " " << f.width << "x" << f.height << " in " << area.width << "x"
            << area.height;
        EXPECT_LE(child->GetPositionInRoot().y + f.height, floor) << name << " reaches under the status strip";
        ExpectShownWhole(*child, name, floor);
    }
}

// Every scroll bar below `control`, by its path.
void FindBars(LControl& control, const std::string& path, std::vector<std::pair<std::string, LScrollbar*>>& bars)
{
    const ChildControlList& children = control.GetChildren();
    for (uint32_t i = 0; i < children.GetCount(); ++i) {
        LControl* child = const_cast<LControl*>(children.GetAt(i, ChildControlList::kInsertion));
        const std::string name = path + "/" + child->GetName().ToUtf8();
        if (auto* bar = dynamic_cast<LScrollbar*>(child)) bars.emplace_back(name, bar);
        FindBars(*child, name, bars);
    }
}

// Whether `inner` spans a `width` x `height` area from its origin along
// `axis`, and lies in it across unless the area has no thickness (a bar hidden).
bool Spans(const DoubleRect& inner, double width, double height, int axis)
{
    const bool along = axis ? inner.y == 0 && inner.height == height : inner.x == 0 && inner.width == width;
    const double thickness = axis ? width : height;
    const bool across =
        axis ? inner.x >= 0 && inner.x + inner.width <= width : inner.y >= 0 && inner.y + inner.height <= height;
    return along && (thickness <= 0 || across);
}

std::string Text(const DoubleRect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// A panel whose fields follow a type byte of its blob (a zone's: on or off).
struct TypedPanel {
    const char16_t* path[2];
    size_t blobLength, typeByte;
    int32_t typeCount;
};
constexpr TypedPanel kTypedPanels[] = {
    {{u"viewDevice", u"zone1"}, 6, 0, 2},
    {{u"viewDevice", u"zone2"}, 6, 0, 2},
    {{u"viewDevice", u"zone3"}, 6, 0, 2},
    {{u"viewDevice", u"zone4"}, 6, 0, 2},
    {{u"viewDevice", u"hardwareButtons"}, 1, 0, kHardwareButtonTypeCount},
    {{u"viewDevice", u"footSwitch1"}, 13, 1, kFootSwitchTypeCount},
    {{u"viewDevice", u"footSwitch2"}, 13, 1, kFootSwitchTypeCount},
};

}  // namespace

// Sizes the window grows to, shrinks to and returns to, so later siblings
// follow in both directions and nothing keeps a stale frame.
TEST(ShippedSkinLayoutTest, EveryFrameOfTheMainWindowStaysAsItWas)
{
    MainWindowSkinApplication app;
    ScopedControlApplication scope(app);
    ASSERT_GE(app.registered, 0);
    ASSERT_GE(app.loaded, 0);
    RCPtr<IControlDescriptor> descriptor = app.skin->FindControlDescriptor(u"mainControl");
    ASSERT_TRUE(descriptor);
    RCPtr<LControl> top = app.skin->CreateControl(descriptor, nullptr);
    ASSERT_TRUE(top);
    ShowEveryListOnce(*top);
    std::ostringstream frames;
    const DoubleRect sizes[] = {{0, 0, 1024, 768}, {0, 0, 1600, 1000}, {0, 0, 640, 480}, {0, 0, 1024, 768}};
    for (const DoubleRect& size : sizes) {
        (void)app.LayOut(*top, size.width, size.height);
        frames << "== " << size.width << "x" << size.height << "\n";
        Dump(*top, top->GetName().ToUtf8(), frames);
    }
    if (const char* file = std::getenv("QV_WRITE_FRAMES")) std::ofstream(file) << frames.str();
    const std::string expected = Expected();
    ASSERT_FALSE(expected.empty());
    std::istringstream want(expected), got(frames.str());
    std::string a, b;
    int line = 0;
    while (std::getline(want, a)) {
        ++line;
        ASSERT_TRUE(std::getline(got, b)) << "missing from line " << line << ": " << a;
        ASSERT_EQ(b, a) << "line " << line;
    }
    EXPECT_FALSE(std::getline(got, b)) << "more frames than before: " << b;
    top->Close();
}

// Every bar the skin makes lies along the whole area its view shows the
// content in, and its channel along the whole bar: the thumb's share of the
// channel is then the share of the list shown, and it reaches the channel's
// ends at the first row and at the last.
TEST(ShippedSkinLayoutTest, EveryBarFitsTheViewItScrollsAndItsThumbTheRowsShown)
{
    MainWindowSkinApplication app;
    ScopedControlApplication scope(app);
    int lists = 0;
    for (const char16_t* name : {u"mainControl", u"dialogAbout"}) {
        RCPtr<LControl> top = app.skin->CreateControl(app.skin->FindControlDescriptor(name), nullptr);
        ASSERT_TRUE(top) << String(name).ToUtf8();
        ASSERT_GE(app.LayOut(*top, 1024, 768), 0);
        ShowEveryListOnce(*top);
        std::vector<std::pair<std::string, LScrollbar*>> bars;
        FindBars(*top, top->GetName().ToUtf8(), bars);
        for (const auto& [path, bar] : bars) {
            SCOPED_TRACE(path);
            const int axis = bar->IsVertical() ? 1 : 0;
            const DoubleRect view = bar->GetParent()->GetPartRect(-1);
            EXPECT_TRUE(Spans(bar->GetFrame(), view.width, view.height, axis))
                << "the bar " << Text(bar->GetFrame()) << " in a view of " << Text(view);
            RCPtr<LControl> channel = bar->FindChildControl(u"channel");
            ASSERT_TRUE(channel);
            const DoubleRect area = bar->GetPartRect(-1);
            EXPECT_TRUE(Spans(channel->GetFrame(), area.width, area.height, axis))
                << "the channel " << Text(channel->GetFrame()) << " in a bar of " << Text(area);
            auto* list = dynamic_cast<LListBox*>(bar->GetParent());
            RCPtr<LControl> thumb = channel->FindChildControl(u"thumb");
            if (!list || !thumb || bar->GetFrame().width <= 0) continue;  // no list to scroll, or all of it shown
            ++lists;
            const double track = channel->GetFrame().height;
            const double shown = std::floor(list->GetClientRect().height / list->GetRowHeight());
            const double share = shown / list->GetItemCount();
            list->SetVisible(true);
            for (const int32_t item : {0, list->GetItemCount() - 1}) {
                list->EnsureVisible(item);
                const DoubleRect& t = thumb->GetFrame();
                EXPECT_NEAR(t.height, track * share, 0.5) << "item " << item;
                EXPECT_EQ(item == 0 ? t.y : t.y + t.height, item == 0 ? 0 : track) << "item " << item;
            }
            list->SetVisible(false);
        }
        top->Close();
    }
    EXPECT_GT(lists, 0) << "no list long enough for its bar";
}

// The README promises every field whole at the smallest window; the fields a
// panel shows change with its type, so each type of each panel is laid out.
TEST(ShippedSkinLayoutTest, AtTheSmallestWindowEveryFieldOfEveryTypeShowsWhole)
{
    MainWindowSkinApplication app;
    ScopedControlApplication scope(app);
    RCPtr<LControl> top = app.skin->CreateControl(app.skin->FindControlDescriptor(u"mainControl"), nullptr);
    ASSERT_TRUE(top);
    ASSERT_GE(app.LayOut(*top, 640, 480), 0);
    ASSERT_EQ(1002, top->GetFrame().width);
    ASSERT_EQ(686, top->GetFrame().height);
    RCPtr<LControl> status = top->FindChildControl(u"viewStatus");
    RCPtr<LControl> view = top->FindChildControl(u"viewDevice");
    ASSERT_TRUE(status && view);
    const double floor = status->GetPositionInRoot().y;
    EXPECT_LE(view->GetPositionInRoot().y + view->GetFrame().height, floor);
    for (const TypedPanel& typed : kTypedPanels) {
        auto* panel = dynamic_cast<LParameterizedModule*>(
            top->FindChildControl(typed.path[0])->FindChildControl(typed.path[1]).Get());
        ASSERT_TRUE(panel) << String(typed.path[1]).ToUtf8();
        for (int32_t type = 0; type < typed.typeCount; ++type) {
            SCOPED_TRACE(String(typed.path[1]).ToUtf8() + " type " + std::to_string(type));
            std::vector<uint8_t> blob(typed.blobLength, 0);
            blob[typed.typeByte] = static_cast<uint8_t>(type);
            Variant value;
            value.SetBlob(blob.data(), static_cast<uint32_t>(blob.size()));
            ASSERT_EQ(S_OK, panel->SetParamValueLocal(ParamDescriptor{}, value, true));
            ExpectShownWhole(*view, "viewDevice", floor);
        }
    }
    top->Close();
}
