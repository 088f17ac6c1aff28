// The cinema model's share of a 16.7 ms frame on a large channel (200 rooms, 50
// programmes each) served from memory by the data-service library:
//  - OpenToPlay: OpenKinohall for a room, then its request result turned into
//    the play command that reaches the media control (the host's own work of
//    answering the request is left out: the result is handed over directly);
//  - RoomListResult / HoverResult: a room-list or hovered-room result until
//    the player's parts are filled.
// After the runs it prints each as a share of a frame, and the resident memory
// of the demo host with the cinema open on the same channel.
#include "cinema/KinohallModel.h"

#include "BusinessServices/BusinessServices.h"
#include "DataServiceLib/DataServiceBackend.h"
#include "HostShell/HostShellControl.h"
#include "cinema/KinohallPlayer.h"
#include "cinema/data/KinohallRequestInfo.h"
#include "com/Bstr.h"
#include "core/Clock.h"
#include "core/Utf.h"
#include "hostapi/MediaCtrl.h"
#include "hostapi/MediaCtrlRecorder.h"
#include "kp/KPLayout.h"
#include "log/LogWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kRooms = 200;
constexpr int kProgrammes = 50;
constexpr double kFrameMs = 16.7;

std::string ChannelJson()
{
    std::ostringstream out;
    out << R"({"channel_info": {"channel_video_hall": {"specialChannelType": "", "showShortVideo": "0"}},)"
        << R"("channel_video_hall": {"strChannelId": "channel_video_hall", "strName": "放映厅", "items": [{)"
        << R"("strName": "放映厅", "strEname": "kinohall_control", "iStyle": 0, "items": [{)"
        << R"("strEname": "kinohall_rooms", "strName": "全部放映厅", "page_size": 0, "items": [)";
    for (int r = 0; r < kRooms; ++r) {
        out << (r ? "," : "") << R"({"room_id": ")" << 1000 + r << R"(", "strRoomName": "厅)" << r
            << R"(", "strTitle": "全天轮播", "ddwPersonCount": )" << 100 + r << R"(, "strTargetid": "tgt)"
            << r << R"(", "items": [)";
        for (int p = 0; p < kProgrammes; ++p) {
            const int start = p * (86400 / kProgrammes);
            char hhmm[8];
            std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", start / 3600, start / 60 % 60);
            out << (p ? "," : "") << R"({"vid": "v)" << r << "x" << p << R"(", "cid": "c)" << r << "x" << p
                << R"(", "title": "节目 )" << p
                << R"( Programme", "pic_640_360": "http://127.0.0.1:1/p.jpg", )"
                << R"("start": ")" << hhmm << R"(", "duration": )" << 86400 / kProgrammes
                << R"(, "c_title_detail": "国语"})";
        }
        out << "]}";
    }
    out << "]}]}]}}";
    return out.str();
}

struct Fixture
{
    com::CComObjectCached<CKinohallModel>* pObject = nullptr;
    CKinohallModel* pModel = nullptr;
    CComPtr<IMediaCtrlRecorder> spRecorder;

    static Fixture& Get()
    {
        static Fixture f;
        return f;
    }

    Fixture()
    {
        core::UseManualClock(true);
        core::SetUiThread();
        logwriter::SetMemoryLimit(1000); // trace lines are kept in memory: keep that flat
        hostshell::Reset();
        business::SetActivePlayerType(0);
        business::SetCommonInfo(u"cid", u"cid");
        business::SetCommonInfo(u"vid", u"vid");
        auto& backend = dataservice::CDataServiceBackend::Instance();
        backend.Reset();
        backend.LoadChannelJson(ChannelJson());
        backend.SetScheduleOrigin(3600);
        com::CComObjectCached<CKinohallModel>::CreateInstance(&pObject);
        pObject->AddRef();
        pModel = pObject;
        pModel->Initialize();
        // The first open builds the player, the data objects and the channel tree.
        Open(u"roomid=1000");
        core::AdvanceClock(0);
        core::RunPending();
        if (IKinohallCtrl* pCtrl = NU_GetKinohallMediaCtrl())
            pCtrl->QueryInterface(IidOf<IMediaCtrlRecorder>(), reinterpret_cast<void**>(&spRecorder));
        backend.SetHoldAnswers(true);
    }

    HRESULT Open(const std::u16string& query)
    {
        CComBSTR bstr(query);
        return pModel->OpenKinohall(bstr);
    }

    std::u16string PlayedVid()
    {
        CComBSTR bstrParam, bstrVid;
        if (spRecorder)
            spRecorder->GetPlayParam(&bstrParam, &bstrVid);
        return bstrVid.Str();
    }
};

std::u16string RoomId(int i)
{
    return core::FromUtf8(std::to_string(1000 + i % kRooms));
}

void BM_OpenToPlay(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    auto& backend = dataservice::CDataServiceBackend::Instance();
    int i = 1;
    bool reached = true;
    for (auto _ : state) {
        const std::u16string room = RoomId(i++);
        f.Open(u"nuvaro://sso/roomid=" + room + u"&openKinohallPlayer=1&SkipAD=1");
        f.pModel->OnPlayListCallback(0, KinohallRequest_PlayList, room, u"");
        core::RunBeforeIdle(); // the layout the UI loop owes before it paints is part of the work
        state.PauseTiming();
        reached = reached &&
                  f.PlayedVid().rfind(u"v" + core::FromUtf8(std::to_string((i - 1) % kRooms)) + u"x", 0) == 0;
        backend.DropHeld();
        state.ResumeTiming();
    }
    if (!reached)
        state.SkipWithError("a play command did not reach the media control");
}
BENCHMARK(BM_OpenToPlay)->Unit(benchmark::kMicrosecond);

void BM_RoomListResult(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    for (auto _ : state) {
        f.pModel->OnPlayListCallback(0, KinohallRequest_RoomList, u"0", u"");
        core::RunBeforeIdle();
    }
}
BENCHMARK(BM_RoomListResult)->Unit(benchmark::kMicrosecond);

void BM_HoverResult(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    int i = 0;
    auto& backend = dataservice::CDataServiceBackend::Instance();
    for (auto _ : state) {
        const std::u16string room = RoomId(i++);
        f.Open(u"roomid=" + room + u"&hoverRefresh=1");
        f.pModel->OnPlayListCallback(0, KinohallRequest_HoverRoom, room, u"");
        core::RunBeforeIdle();
        state.PauseTiming();
        backend.DropHeld();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HoverResult)->Unit(benchmark::kMicrosecond);

// Layout passes and element visits of one open to play, counting the layout the UI
// loop does before it next waits.
kp::layout::Counters LayoutPerOpen(int opens)
{
    Fixture& f = Fixture::Get();
    auto& backend = dataservice::CDataServiceBackend::Instance();
    kp::layout::FlushPending();
    kp::layout::ResetCounters();
    for (int i = 0; i < opens; ++i) {
        const std::u16string room = RoomId(i + 7);
        f.Open(u"nuvaro://sso/roomid=" + room + u"&openKinohallPlayer=1&SkipAD=1");
        f.pModel->OnPlayListCallback(0, KinohallRequest_PlayList, room, u"");
        core::RunBeforeIdle();
        backend.DropHeld();
    }
    kp::layout::Counters c = kp::layout::GetCounters();
    return kp::layout::Counters{c.passes / size_t(opens), c.visits / size_t(opens)};
}

// Collects each run's time per iteration in ms.
class FrameShareReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.error_occurred == false && run.iterations > 0)
                m_ms[run.benchmark_name()] = run.GetAdjustedRealTime() / 1000.0; // µs to ms
    }
    std::map<std::string, double> m_ms;
};

std::string SelfFolder()
{
    char self[4096] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? size_t(n) : 0);
    return path.substr(0, path.rfind('/'));
}

// VmRSS in kB of the demo host while it plays the large channel (else its built-in
// demo data); 0 when it cannot be run.
long DemoHostResidentKb(bool largeChannel)
{
    const std::string folder = SelfFolder();
    const std::string data = folder + "/bench-cinema-channel.json";
    const std::string script = folder + "/bench-cinema.script";
    std::ofstream(data) << ChannelJson();
    std::ofstream(script) << "open 1000\nwait 1500\nclose\n";
    std::fflush(stdout); // or the child's copy of the buffer is written twice
    pid_t pid = fork();
    if (pid == 0) {
        if (largeChannel)
            setenv("KH_CHANNEL_DATA", data.c_str(), 1);
        else
            unsetenv("KH_CHANNEL_DATA");
        if (!freopen("/dev/null", "w", stdout))
            _exit(127);
        const std::string host = folder + "/nuvaro-host";
        execl(host.c_str(), host.c_str(), "--script", script.c_str(), "--registry-dir",
              (folder + "/bench-cinema-registry").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0)
        return 0;
    long kb = 0;
    for (int i = 0; i < 40; ++i) { // sample while the cinema is open
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0)
                kb = std::max(kb, std::stol(line.substr(6)));
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    std::remove(data.c_str());
    std::remove(script.c_str());
    return WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0 ? kb : 0;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    FrameShareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nShare of a %.1f ms frame (%d rooms x %d programmes):\n", kFrameMs, kRooms, kProgrammes);
    for (const auto& [name, ms] : reporter.m_ms)
        std::printf("  %-22s %8.3f ms  %6.1f %%\n", name.c_str(), ms, 100.0 * ms / kFrameMs);
    const kp::layout::Counters layout = LayoutPerOpen(20);
    std::printf("Layout per open to play: %zu passes, %zu element visits\n", layout.passes, layout.visits);
    for (bool large : {true, false}) {
        const char* what = large ? "the large channel" : "the built-in demo data";
        const long kb = DemoHostResidentKb(large);
        if (kb > 0)
            std::printf("Demo host resident memory with the cinema open on %s: %.1f MB\n", what, kb / 1024.0);
        else
            std::printf("Demo host resident memory on %s: not measured (nuvaro-host did not run)\n", what);
    }
    benchmark::Shutdown();
    return 0;
}
