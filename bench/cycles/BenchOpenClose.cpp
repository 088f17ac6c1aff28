// Resident memory over 1,000 open/close cycles of the cinema, driven the way
// the host drives it: the component loaded with dlopen, the model reached
// through its class object and IKinohallModel, each cycle OpenKinohall for a
// room of the demo data, the UI loop pumped, ClosePlayer, the loop pumped
// again. The component keeps nothing per cycle, so what grows is what the
// stand-ins record; outside tests they keep only a small ring. Goal: under 1 MB.
#include "BusinessServices/BusinessServices.h"
#include "DataServiceLib/DataServiceBackend.h"
#include "HostShell/HostShellControl.h"
#include "Kinohall/IKinohallModel.h"
#include "NuvaroBase/NuvaroBase.h"
#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "core/Clock.h"
#include "support/DemoCinemaHost.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <dlfcn.h>
#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace {

constexpr int kCycles = 1000;
constexpr int kWarmUp = 50;

long ResidentKb()
{
    malloc_trim(0); // freed memory the allocator still holds is not growth
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

struct Cinema
{
    void* library = nullptr;
    CComPtr<IClassFactory> spFactory;
    CComPtr<IKinohallModel> spModel;
    std::string error;

    Cinema()
    {
        if (!khtest::PrepareDemoHost(&error))
            return;
        library = dlopen((khtest::SelfFolder() + "/libKinohall.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            error = dlerror();
            return;
        }
        auto getClassObject =
            reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(dlsym(library, "DllGetClassObject"));
        if (!getClassObject ||
            FAILED(getClassObject(CLSID_KinohallModel, IidOf<IClassFactory>(),
                                  reinterpret_cast<void**>(&spFactory))) ||
            FAILED(spFactory->CreateInstance(nullptr, IidOf<IKinohallModel>(),
                                             reinterpret_cast<void**>(&spModel))) ||
            FAILED(spModel->Initialize())) {
            error = "no model";
            spModel = nullptr;
        }
    }

    void Pump()
    {
        for (int i = 0; i < 5; ++i) {
            core::AdvanceClock(20);
            core::RunPending();
        }
    }

    void Cycle(int i)
    {
        CComBSTR query(i % 2 ? u"roomid=101" : u"roomid=102");
        spModel->OpenKinohall(query);
        Pump();
        spModel->ClosePlayer();
        Pump();
    }
};

void BM_OpenCloseCycles(benchmark::State& state)
{
    static Cinema cinema;
    if (!cinema.spModel) {
        state.SkipWithError(cinema.error.c_str());
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < kWarmUp; ++i)
            cinema.Cycle(i);
        const long before = ResidentKb();
        for (int i = 0; i < kCycles; ++i)
            cinema.Cycle(i);
        const long after = ResidentKb();
        state.counters["rss_growth_kB"] = double(after - before);
        std::printf(
            "resident memory over %d open/close cycles: %ld kB -> %ld kB, growth %ld kB (goal < 1024 kB)\n",
            kCycles, before, after, after - before);
    }
}
BENCHMARK(BM_OpenCloseCycles)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
