// The cinema model's share of a 16.7 ms frame, and how it grows with the
// channel (rooms x programmes, served from memory by the data-service library):
//  - OpenToPlay: OpenKinohall for a room, then its request result turned into
//    the play command that reaches the media control (the host's own work of
//    answering the request is left out: the result is handed over directly);
//  - RoomListResult / HoverResult: a room-list or hovered-room result until
//    the player's parts are filled.
// Each runs on channels of 10x10 to 1000x50; the closing figures are medians of
// the repetitions: the share of a frame at 200x50, the growth from 200 to 1000
// rooms, and the resident memory of the demo host with the cinema open on each
// channel and on its built-in demo data, split into mapped files and data.
#include "cinema/KinohallModel.h"

#include "BenchMedians.h"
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
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr double kFrameMs = 16.7;
// The host keeps warnings and errors (levels 2 and 3), as a host that does not trace keeps them.
constexpr int kTraceLevel = 2;

struct ChannelSize
{
    int rooms;
    int programmes;
    std::string Text() const { return std::to_string(rooms) + "x" + std::to_string(programmes); }
    std::string Args() const { return std::to_string(rooms) + "/" + std::to_string(programmes); }
};
constexpr ChannelSize kSizes[] = {{10, 10}, {50, 50}, {200, 50}, {1000, 50}};
constexpr ChannelSize kShareSize{200, 50};
constexpr ChannelSize kGrowthFrom{200, 50};
constexpr ChannelSize kGrowthTo{1000, 50};

std::string ChannelJson(ChannelSize size)
{
    std::ostringstream out;
    out << R"({"channel_info": {"channel_video_hall": {"specialChannelType": "", "showShortVideo": "0"}},)"
        << R"("channel_video_hall": {"strChannelId": "channel_video_hall", "strName": "放映厅", "items": [{)"
        << R"("strName": "放映厅", "strEname": "kinohall_control", "iStyle": 0, "items": [{)"
        << R"("strEname": "kinohall_rooms", "strName": "全部放映厅", "page_size": 0, "items": [)";
    for (int r = 0; r < size.rooms; ++r) {
        out << (r ? "," : "") << R"({"room_id": ")" << 1000 + r << R"(", "strRoomName": "厅)" << r
            << R"(", "strTitle": "全天轮播", "ddwPersonCount": )" << 100 + r << R"(, "strTargetid": "tgt)"
            << r << R"(", "items": [)";
        for (int p = 0; p < size.programmes; ++p) {
            const int start = p * (86400 / size.programmes);
            char hhmm[16];
            std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", start / 3600, start / 60 % 60);
            out << (p ? "," : "") << R"({"vid": "v)" << r << "x" << p << R"(", "cid": "c)" << r << "x" << p
                << R"(", "title": "节目 )" << p
                << R"( Programme", "pic_640_360": "http://127.0.0.1:1/p.jpg", )"
                << R"("start": ")" << hhmm << R"(", "duration": )" << 86400 / size.programmes
                << R"(, "c_title_detail": "国语"})";
        }
        out << "]}";
    }
    out << "]}]}]}}";
    return out.str();
}

// One model over one channel; asking for another size closes this one and opens
// the cinema afresh on the new channel.
class Fixture
{
public:
    static Fixture& For(ChannelSize size)
    {
        static Fixture* f = nullptr;
        if (f && (f->m_size.rooms != size.rooms || f->m_size.programmes != size.programmes)) {
            delete f;
            f = nullptr;
        }
        if (!f)
            f = new Fixture(size);
        return *f;
    }

    HRESULT Open(const std::u16string& query)
    {
        CComBSTR bstr(query);
        return m_pModel->OpenKinohall(bstr);
    }

    std::u16string PlayedVid()
    {
        CComBSTR bstrParam, bstrVid;
        if (m_spRecorder)
            m_spRecorder->GetPlayParam(&bstrParam, &bstrVid);
        return bstrVid.Str();
    }

    std::u16string RoomId(int i) const { return core::FromUtf8(std::to_string(1000 + i % m_size.rooms)); }
    int Rooms() const { return m_size.rooms; }
    CKinohallModel* Model() const { return m_pModel; }

private:
    explicit Fixture(ChannelSize size) : m_size(size)
    {
        core::UseManualClock(true);
        core::SetUiThread();
        logwriter::SetMemoryLimit(1000); // trace lines are kept in memory: keep that flat
        logwriter::SetLevel(kTraceLevel);
        hostshell::Reset();
        business::SetActivePlayerType(0);
        business::SetCommonInfo(u"cid", u"cid");
        business::SetCommonInfo(u"vid", u"vid");
        auto& backend = dataservice::CDataServiceBackend::Instance();
        backend.Reset();
        backend.LoadChannelJson(ChannelJson(size));
        backend.SetScheduleOrigin(3600);
        com::CComObjectCached<CKinohallModel>::CreateInstance(&m_pObject);
        m_pObject->AddRef();
        m_pModel = m_pObject;
        m_pModel->Initialize();
        // The first open builds the player, the data objects and the channel tree.
        Open(u"roomid=1000");
        Pump();
        if (IKinohallCtrl* pCtrl = NU_GetKinohallMediaCtrl())
            pCtrl->QueryInterface(IidOf<IMediaCtrlRecorder>(), reinterpret_cast<void**>(&m_spRecorder));
        backend.SetHoldAnswers(true);
    }

    ~Fixture()
    {
        auto& backend = dataservice::CDataServiceBackend::Instance();
        backend.DropHeld();
        backend.SetHoldAnswers(false);
        m_spRecorder.Release();
        m_pModel->ClosePlayer();
        Pump();
        m_pObject->Release();
        Pump();
    }

    static void Pump()
    {
        core::AdvanceClock(0);
        core::RunPending();
    }

    ChannelSize m_size;
    com::CComObjectCached<CKinohallModel>* m_pObject = nullptr;
    CKinohallModel* m_pModel = nullptr;
    CComPtr<IMediaCtrlRecorder> m_spRecorder;
};

ChannelSize SizeOf(const benchmark::State& state)
{
    return {int(state.range(0)), int(state.range(1))};
}

void BM_OpenToPlay(benchmark::State& state)
{
    Fixture& f = Fixture::For(SizeOf(state));
    auto& backend = dataservice::CDataServiceBackend::Instance();
    int i = 1;
    bool reached = true;
    for (auto _ : state) {
        const std::u16string room = f.RoomId(i++);
        f.Open(u"nuvaro://sso/roomid=" + room + u"&openKinohallPlayer=1&SkipAD=1");
        f.Model()->OnPlayListCallback(0, KinohallRequest_PlayList, room, u"");
        core::RunBeforeIdle(); // the layout the UI loop owes before it paints is part of the work
        state.PauseTiming();
        reached = reached && f.PlayedVid().rfind(
                                 u"v" + core::FromUtf8(std::to_string((i - 1) % f.Rooms())) + u"x", 0) == 0;
        backend.DropHeld();
        state.ResumeTiming();
    }
    if (!reached)
        state.SkipWithError("a play command did not reach the media control");
}

// The same with every trace line kept, as in the tests and the demo host.
void BM_OpenToPlayEveryLineKept(benchmark::State& state)
{
    logwriter::SetLevel(0);
    BM_OpenToPlay(state);
    logwriter::SetLevel(kTraceLevel);
}

void BM_RoomListResult(benchmark::State& state)
{
    Fixture& f = Fixture::For(SizeOf(state));
    for (auto _ : state) {
        f.Model()->OnPlayListCallback(0, KinohallRequest_RoomList, u"0", u"");
        core::RunBeforeIdle();
    }
}

void BM_HoverResult(benchmark::State& state)
{
    Fixture& f = Fixture::For(SizeOf(state));
    int i = 0;
    auto& backend = dataservice::CDataServiceBackend::Instance();
    for (auto _ : state) {
        const std::u16string room = f.RoomId(i++);
        f.Open(u"roomid=" + room + u"&hoverRefresh=1");
        f.Model()->OnPlayListCallback(0, KinohallRequest_HoverRoom, room, u"");
        core::RunBeforeIdle();
        state.PauseTiming();
        backend.DropHeld();
        state.ResumeTiming();
    }
}

constexpr std::pair<const char*, void (*)(benchmark::State&)> kBenchmarks[] = {
    {"BM_OpenToPlay", BM_OpenToPlay},
    {"BM_RoomListResult", BM_RoomListResult},
    {"BM_HoverResult", BM_HoverResult},
};

constexpr const char* kEveryLineKept = "BM_OpenToPlayEveryLineKept";

// Size by size, so that each channel is loaded once.
void RegisterAll()
{
    for (const ChannelSize& size : kSizes) {
        for (const auto& [name, fn] : kBenchmarks)
            benchmark::RegisterBenchmark(name, fn)
                ->Args({size.rooms, size.programmes})
                ->Unit(benchmark::kMicrosecond);
        if (size.rooms == kShareSize.rooms && size.programmes == kShareSize.programmes)
            benchmark::RegisterBenchmark(kEveryLineKept, BM_OpenToPlayEveryLineKept)
                ->Args({size.rooms, size.programmes})
                ->Unit(benchmark::kMicrosecond);
    }
}

// Layout passes and element visits of one open to play, counting the layout the UI
// loop does before it next waits.
kp::layout::Counters LayoutPerOpen(ChannelSize size, int opens)
{
    Fixture& f = Fixture::For(size);
    auto& backend = dataservice::CDataServiceBackend::Instance();
    kp::layout::FlushPending();
    kp::layout::ResetCounters();
    for (int i = 0; i < opens; ++i) {
        const std::u16string room = f.RoomId(i + 7);
        f.Open(u"nuvaro://sso/roomid=" + room + u"&openKinohallPlayer=1&SkipAD=1");
        f.Model()->OnPlayListCallback(0, KinohallRequest_PlayList, room, u"");
        core::RunBeforeIdle();
        backend.DropHeld();
    }
    kp::layout::Counters c = kp::layout::GetCounters();
    return kp::layout::Counters{c.passes / size_t(opens), c.visits / size_t(opens)};
}

std::string SelfFolder()
{
    char self[4096] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? size_t(n) : 0);
    return path.substr(0, path.rfind('/'));
}

// Resident memory in kB: all of it, what maps files (code and read-only data of
// the libraries), and the process's own data.
struct Resident
{
    long total = 0;
    long files = 0;
    long data = 0;
};

Resident ResidentOf(pid_t pid)
{
    Resident r;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    auto field = [&line](const char* name, long& out) {
        if (line.rfind(name, 0) == 0)
            out = std::stol(line.substr(std::strlen(name)));
    };
    while (std::getline(status, line)) {
        field("VmRSS:", r.total);
        field("RssFile:", r.files);
        field("RssAnon:", r.data);
    }
    return r;
}

bool RunsProgram(pid_t pid, const std::string& program)
{
    char exe[4096] = {};
    const ssize_t n = readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), exe, sizeof exe - 1);
    return n > 0 && std::string(exe, size_t(n)) == program;
}

// The demo host's resident memory at its largest while it opens the cinema on the
// channel (none: its built-in demo data) and plays for a while; total 0 when it
// cannot be run.
Resident DemoHostResident(const ChannelSize* channel)
{
    const std::string folder = SelfFolder();
    const std::string data = folder + "/bench-cinema-channel.json";
    const std::string script = folder + "/bench-cinema.script";
    if (channel)
        std::ofstream(data) << ChannelJson(*channel);
    std::ofstream(script) << "open " << (channel ? "1000" : "101") << "\nwait 1500\nclose\n";
    const std::string host = folder + "/nuvaro-host";
    std::fflush(stdout); // or the child's copy of the buffer is written twice
    pid_t pid = fork();
    if (pid == 0) {
        if (channel)
            setenv("KH_CHANNEL_DATA", data.c_str(), 1);
        else
            unsetenv("KH_CHANNEL_DATA");
        if (!freopen("/dev/null", "w", stdout))
            _exit(127);
        execl(host.c_str(), host.c_str(), "--script", script.c_str(), "--registry-dir",
              (folder + "/bench-cinema-registry").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    Resident most;
    int wstatus = 0;
    while (pid > 0 && waitpid(pid, &wstatus, WNOHANG) == 0) {
        // Until the exec the child is a copy of this program.
        if (RunsProgram(pid, host)) {
            const Resident now = ResidentOf(pid);
            if (now.total > most.total)
                most = now;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::remove(data.c_str());
    std::remove(script.c_str());
    if (pid < 0 || !WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0)
        most.total = 0;
    return most;
}

void PrintResident(const std::string& what, const Resident& r)
{
    if (r.total > 0)
        std::printf("  %-24s %7.1f MB  (mapped files %6.1f MB, data %6.1f MB)\n", what.c_str(),
                    r.total / 1024.0, r.files / 1024.0, r.data / 1024.0);
    else
        std::printf("  %-24s not measured (nuvaro-host did not run)\n", what.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args = benchmedians::WithRepetitions(argc, argv);
    int count = int(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    RegisterAll();
    benchmedians::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ms = [&](const char* name, ChannelSize size) {
        return reporter.Median(std::string(name) + "/" + size.Args()) / 1000.0; // µs to ms
    };

    std::printf("\nShare of a %.1f ms frame (%s rooms x programmes, medians; trace lines of level %d and up "
                "kept):\n",
                kFrameMs, kShareSize.Text().c_str(), kTraceLevel);
    for (const auto& [name, fn] : kBenchmarks)
        if (const double t = ms(name, kShareSize); t > 0)
            std::printf("  %-22s %8.3f ms  %6.1f %%\n", name, t, 100.0 * t / kFrameMs);
    if (const double t = ms(kEveryLineKept, kShareSize); t > 0)
        std::printf("  %-22s %8.3f ms  %6.1f %%  (every trace line kept)\n", "BM_OpenToPlay", t,
                    100.0 * t / kFrameMs);

    std::printf("\nGrowth with the channel (medians, ms):\n  %-10s", "rooms x p.");
    for (const auto& [name, fn] : kBenchmarks)
        std::printf(" %18s", name + 3);
    std::printf("\n");
    for (const ChannelSize& size : kSizes) {
        std::printf("  %-10s", size.Text().c_str());
        for (const auto& [name, fn] : kBenchmarks)
            std::printf(" %18.3f", ms(name, size));
        std::printf("\n");
    }
    std::printf("  %s / %s:", kGrowthTo.Text().c_str(), kGrowthFrom.Text().c_str());
    for (const auto& [name, fn] : kBenchmarks) {
        const double from = ms(name, kGrowthFrom), to = ms(name, kGrowthTo);
        if (from > 0 && to > 0)
            std::printf("  %s %.2fx", name + 3, to / from);
    }
    std::printf("  (%.0fx the rooms)\n", double(kGrowthTo.rooms) / kGrowthFrom.rooms);

    const kp::layout::Counters layout = LayoutPerOpen(kShareSize, 20);
    std::printf("\nLayout per open to play (%s): %zu passes, %zu element visits\n", kShareSize.Text().c_str(),
                layout.passes, layout.visits);

    std::printf("\nDemo host resident memory with the cinema open, at its largest:\n");
    for (const ChannelSize& size : kSizes)
        PrintResident("on " + size.Text(), DemoHostResident(&size));
    PrintResident("on the built-in demo data", DemoHostResident(nullptr));
    benchmark::Shutdown();
    return 0;
}
