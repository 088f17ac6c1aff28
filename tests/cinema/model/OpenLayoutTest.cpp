// The framework stand-in lays out late (once before the loop idles, or when
// geometry is read) and only what changed: after opening the cinema, switching
// rooms and a hover refresh, every window's geometry is the one the old rule gives,
// which laid the whole tree out at every change.
#include "cinema/KinohallModel.h"

#include "DataServiceLib/DataServiceBackend.h"
#include "HostShell/HostShellControl.h"
#include "cinema/data/KinohallRequestInfo.h"
#include "core/Clock.h"
#include "kp/KPLayout.h"
#include "kp/KPStateView.h"
#include "log/LogWriter.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

namespace {

std::string Channel()
{
    std::string rooms;
    for (int r = 0; r < 12; ++r) {
        std::string programmes;
        for (int p = 0; p < 9; ++p)
            programmes += fmt::format(R"({}{{"vid": "v{}x{}", "title": "Programme {} of room {}{}", )"
                                      R"("start": "{:02}:00", "duration": 9600}})",
                                      p ? "," : "", r, p, p, r, std::string(size_t(p % 4), '+'), p * 8 / 3);
        rooms += fmt::format(R"({}{{"room_id": "{}", "strRoomName": "Room {}", "strTitle": "All day", )"
                             R"("ddwPersonCount": {}, "items": [{}]}})",
                             r ? "," : "", 101 + r, r, 10 * r, programmes);
    }
    return R"({"channel_video_hall": {"items": [{"strName": "Hall", "strEname": "kinohall_control", )"
           R"("items": [{"strEname": "kinohall_rooms", "strName": "All rooms", "page_size": 0, "items": [)" +
           rooms + "]}]}]}}";
}

void Pump()
{
    core::AdvanceClock(0);
    core::RunPending();
}

// A hidden element of a stack or dock keeps an empty box where it was last placed,
// which depends on the order of the changes before it was hidden, not on the state
// reached: below a hidden element only the tree and the hidden flags are compared.
void Describe(IKPElement* e, const std::string& path, bool shown, std::vector<std::string>& out)
{
    const kp::inspect::ElementInfo i = kp::inspect::Describe(e);
    const std::string here = path + "/" + i.kind + ":" + std::string(i.name.begin(), i.name.end());
    shown = shown && !(i.hidden && i.kind != "Wnd" && i.kind != "PopupWin");
    const RECT& l = i.layoutRect;
    const RECT& w = i.rectInWindow;
    out.push_back(shown ? fmt::format("{} layout=({},{},{},{}) window=({},{},{},{})", here, l.left, l.top,
                                      l.right, l.bottom, w.left, w.top, w.right, w.bottom)
                        : fmt::format("{} hidden={}", here, i.hidden));
    for (auto& c : kp::inspect::Children(e))
        Describe(c, here, shown, out);
}

// Opens the cinema, switches rooms, hovers one and returns every window's geometry.
std::vector<std::string> OpenAndDescribe(bool eager)
{
    kp::layout::SetEager(eager);
    core::UseManualClock(true);
    core::SetUiThread();
    hostshell::Reset();
    logwriter::SetMemoryLimit(1000);
    auto& backend = dataservice::CDataServiceBackend::Instance();
    backend.Reset();
    EXPECT_TRUE(backend.LoadChannelJson(Channel()));
    backend.SetScheduleOrigin(3600 - int64_t(core::NowMs() / 1000));
    com::CComObjectCached<CKinohallModel>* p = nullptr;
    EXPECT_EQ(com::CComObjectCached<CKinohallModel>::CreateInstance(&p), S_OK);
    p->AddRef();
    CKinohallModel* model = p;
    model->Initialize();
    for (const char16_t* query :
         {u"nuvaro://sso/roomid=101&openKinohallPlayer=1&SkipAD=1",
          u"nuvaro://sso/roomid=107&openKinohallPlayer=1", u"roomid=104&hoverRefresh=1"}) {
        model->OpenKinohall(CComBSTR(query));
        Pump();
    }
    model->OnPlayListCallback(0, KinohallRequest_RoomList, u"0", u"");
    Pump();
    std::vector<std::string> geometry;
    for (auto& w : kp::inspect::Windows())
        Describe(CComQIPtr<IKPElement>(w), "", true, geometry);
    p->Release();
    Pump();
    kp::layout::SetEager(false);
    return geometry;
}

TEST(OpenLayout, EveryWindowEndsWhereLayingOutAtEveryChangePutsIt)
{
    const std::vector<std::string> eager = OpenAndDescribe(true);
    const std::vector<std::string> deferred = OpenAndDescribe(false);
    ASSERT_GT(eager.size(), 100u); // the player, its control windows, tips and lists
    ASSERT_EQ(deferred.size(), eager.size());
    for (size_t i = 0; i < eager.size(); ++i)
        EXPECT_EQ(deferred[i], eager[i]);
}

} // namespace
