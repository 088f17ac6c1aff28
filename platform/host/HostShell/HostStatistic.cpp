// The host's statistics object and the sink bookkeeping calls: each records
// what it received.
#include "HostShell/HostShell.h"
#include "HostShell/HostShellState.h"

#include "hostapi/Statistic.h"
#include "log/Recording.h"

#include <atomic>

using hostshell::RecordedStatistic;
using hostshell::StatisticCall;
using hostshell::detail::GetState;
using hostshell::detail::Text;

namespace {

// One object for the process, as the host has; counting is real but it is never freed.
class CHostStatistic : public IStatistic
{
public:
    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid == IidOf<IUnknown>() || riid == IidOf<IStatistic>()) {
            *ppv = static_cast<IStatistic*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override { return --m_refs; }

    // IStatistic
    HRESULT Report(LONG lKind, LPCWSTR pszText) override
    {
        // The text is copied here because the caller's pointer need only be valid during the call;
        // a null pointer is recorded as an empty string.
        RecordedStatistic r;
        r.call = StatisticCall::Report;
        r.kind = lKind;
        r.text = Text(pszText);
        Record(std::move(r));
        return S_OK;
    }
    HRESULT ReportEvent(LPCWSTR a, LPCWSTR b, LPCWSTR c, LPCWSTR d, LPCWSTR e, LPCWSTR f) override
    {
        RecordedStatistic r;
        r.call = StatisticCall::ReportEvent;
        // Each argument keeps its position, since a null becomes an empty string instead of being
        // left out: with only a and c given, b is still recorded, as an empty second entry.
        r.event = {Text(a), Text(b), Text(c), Text(d), Text(e), Text(f)};
        Record(std::move(r));
        return S_OK;
    }
    HRESULT ReportEventSeq(LPCWSTR a, LPCWSTR b, LPCWSTR c, LPCWSTR d, LPCWSTR e, LPCWSTR f,
                           LPCWSTR seq) override
    {
        RecordedStatistic r;
        r.call = StatisticCall::ReportEventSeq;
        r.event = {Text(a), Text(b), Text(c), Text(d), Text(e), Text(f)};
        r.seq = Text(seq);
        Record(std::move(r));
        return S_OK;
    }

private:
    // Takes the record by value so that it can be moved into the list. The lock is held from
    // building the line until Notify returns, which keeps the stored order and the order of
    // notified lines the same. The mutex is recursive, so code run by Notify on this thread may
    // lock the state again.
    static void Record(RecordedStatistic r)
    {
        std::lock_guard lock(GetState().mutex);
        std::u16string line = r.call == StatisticCall::Report        ? u"IStatistic::Report " + r.text
                              : r.call == StatisticCall::ReportEvent ? u"IStatistic::ReportEvent"
                                                                     : u"IStatistic::ReportEventSeq";
        // Fields are bracketed so that empty ones stay visible: "a", null, "c" begin as " [a] []
        // [c]".
        for (auto& f : r.event)
            line += u" [" + f + u"]";
        if (r.call == StatisticCall::ReportEventSeq)
            line += u" seq=" + r.seq;
        // The line must be complete before this move, because r's strings can no longer be relied
        // on afterwards.
        GetState().statistics.push_back(std::move(r));
        records::Keep(GetState().statistics);
        hostshell::detail::Notify(line);
    }
    // Starts at 1 for the reference held by the static pointer in Statistic(), so balanced AddRef
    // and Release calls do not bring it to zero.
    std::atomic<ULONG> m_refs{1};
};

CHostStatistic& Statistic()
{
    // Allocated on first use and kept through a pointer, so no destructor runs at process exit and
    // pointers already handed out stay valid until the end.
    static CHostStatistic* s = new CHostStatistic;
    return *s;
}

} // namespace

// Gives the caller a reference of its own to the shared object. When statistics are switched off,
// the result is S_FALSE with a null pointer; SUCCEEDED accepts S_FALSE, so a caller must compare
// with S_OK or test the pointer.
HRESULT GetStatisticInst(IStatistic** ppStatistic)
{
    if (!ppStatistic)
        return E_POINTER;
    *ppStatistic = nullptr;
    {
        std::lock_guard lock(GetState().mutex);
        if (!GetState().statisticAvailable)
            return S_FALSE;
    }
    *ppStatistic = &Statistic();
    Statistic().AddRef();
    return S_OK;
}

LONG GetMiniModeGStatus()
{
    std::lock_guard lock(GetState().mutex);
    return GetState().miniMode;
}

void CheckAdvise(LPCWSTR pszTag)
{
    std::lock_guard lock(GetState().mutex);
    GetState().advises.push_back(Text(pszTag));
    records::Keep(GetState().advises);
    hostshell::detail::Notify(u"CheckAdvise " + Text(pszTag));
}

void CheckUnadvise(LPCWSTR pszTag)
{
    std::lock_guard lock(GetState().mutex);
    GetState().unadvises.push_back(Text(pszTag));
    records::Keep(GetState().unadvises);
    hostshell::detail::Notify(u"CheckUnadvise " + Text(pszTag));
}
