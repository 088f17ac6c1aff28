/*
 * Delivers named notices to subscribed observers and records what was published. The centre
 * objects hold no data of their own: they all work on one mutex-guarded state, so a subscription
 * made through one is served by another. A notice is recorded first, then its targets are copied
 * under the lock and called without it. The control functions at the end read, preset and clear
 * the same state.
 */
#include "HostApi/HostObserverCenter.h"
#include "HostApi/HostApiControl.h"

#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "com/TComObject.h"
#include "hostapi/HostObserverCenter.h"
#include "log/Recording.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace hostapilib {
namespace {

struct Subscription
{
    std::u16string name;
    // Not reference counted: an observer must remove its subscriptions before it is destroyed, or
    // a later notice calls a dead object.
    IObserver* observer;
};

struct State
{
    std::mutex mutex;
    std::vector<Subscription> subscriptions;
    std::vector<hostapicontrol::RecordedNotice> notices;
    bool available = true;
};

State& GetState()
{
    // Never freed, so observers that unsubscribe during process exit still find the table.
    static State* s = new State;
    return *s;
}

// The caller must hold the state's mutex; it is not taken here because std::mutex cannot be locked
// twice by one thread.
bool IsSubscribed(State& s, const std::u16string& name, IObserver* observer)
{
    return std::any_of(s.subscriptions.begin(), s.subscriptions.end(),
                       [&](const Subscription& sub) { return sub.name == name && sub.observer == observer; });
}

size_t Deliver(const std::u16string& name, const std::u16string& value, IObserver* sender, IObserver* second,
               VARIANT_BOOL bFlag)
{
    State& s = GetState();
    std::vector<IObserver*> targets;
    {
        // Only the copying is locked. Handlers may subscribe, unsubscribe or publish from Observe,
        // which would deadlock if the mutex were still held. An observer added during delivery is
        // not in the copy and misses this notice.
        std::lock_guard lock(s.mutex);
        // The sender does not hear its own notice unless it is also passed as second. With sender
        // A and second null, A is skipped; with both A, A is called. A null sender excludes
        // nobody, as null observers cannot subscribe.
        for (const auto& sub : s.subscriptions)
            if (sub.name == name && (sub.observer != sender || sub.observer == second))
                targets.push_back(sub.observer);
    }
    CComBSTR bstrName(name), bstrValue(value);
    size_t heard = 0;
    for (IObserver* observer : targets) {
        // An earlier observer may have ended this one's subscription (or destroyed it).
        {
            std::lock_guard lock(s.mutex);
            if (!IsSubscribed(s, name, observer))
                continue;
        }
        observer->Observe(bstrName, bstrValue, bFlag);
        // Counts the calls made, whatever Observe returned.
        ++heard;
    }
    return heard;
}

class CHostObserverCenter final : public com::TComObject<IHostObserverCenter>
{
public:
    HRESULT AddObserver(BSTR bstrName, IObserver* pObserver) override
    {
        if (!pObserver)
            return E_POINTER;
        std::u16string name(BstrView(bstrName));
        if (name.empty())
            return E_INVALIDARG;
        State& s = GetState();
        std::lock_guard lock(s.mutex);
        // Subscribing the same pair again succeeds without a second entry, so an observer is
        // called once per notice and one removal ends the subscription.
        if (!IsSubscribed(s, name, pObserver))
            s.subscriptions.push_back({name, pObserver});
        return S_OK;
    }

    HRESULT RemoveObserver(BSTR bstrName, IObserver* pObserver) override
    {
        if (!pObserver)
            return E_POINTER;
        std::u16string name(BstrView(bstrName));
        State& s = GetState();
        std::lock_guard lock(s.mutex);
        // The star is special for removal only, where it ends all of this observer's
        // subscriptions. Delivery compares names exactly.
        const bool all = name == u"*";
        auto end =
            std::remove_if(s.subscriptions.begin(), s.subscriptions.end(), [&](const Subscription& sub) {
                return sub.observer == pObserver && (all || sub.name == name);
            });
        const bool removed = end != s.subscriptions.end();
        s.subscriptions.erase(end, s.subscriptions.end());
        // S_FALSE tells the caller that nothing matched; the table is then unchanged.
        return removed ? S_OK : S_FALSE;
    }

    HRESULT NotifyObservers(BSTR bstrName, BSTR bstrValue, IObserver* pSender, IObserver* pSecond) override
    {
        std::u16string name(BstrView(bstrName)), value(BstrView(bstrValue));
        if (name.empty())
            return E_INVALIDARG;
        {
            State& s = GetState();
            std::lock_guard lock(s.mutex);
            // Recorded before delivery, so a notice published from within a handler is listed
            // after the one that caused it.
            s.notices.push_back({name, value, pSender, pSecond});
            records::Keep(s.notices);
        }
        // The publisher may be released by a subscriber's handler.
        CComPtr<IHostObserverCenter> self(this);
        Deliver(name, value, pSender, pSecond, pSecond ? VARIANT_TRUE : VARIANT_FALSE);
        return S_OK;
    }
};

} // namespace

HRESULT CreateObserverCenter(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // Checked only at creation; centre objects handed out earlier keep working while the centre is
    // unavailable.
    if (!IsObserverCenterAvailable())
        return E_FAIL;
    auto* center = new CHostObserverCenter();
    center->AddRef();
    HRESULT hr = center->QueryInterface(riid, ppv);
    center->Release();
    return hr;
}

bool IsObserverCenterAvailable()
{
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    return s.available;
}

} // namespace hostapilib

namespace hostapicontrol {

using hostapilib::GetState;

std::vector<RecordedNotice> RecordedNotices()
{
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    return s.notices;
}

std::vector<std::u16string> SubscribedNames(IObserver* pObserver)
{
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    std::vector<std::u16string> names;
    for (const auto& sub : s.subscriptions)
        if (sub.observer == pObserver)
            names.push_back(sub.name);
    return names;
}

size_t SubscriberCount(const std::u16string& name)
{
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    return size_t(std::count_if(s.subscriptions.begin(), s.subscriptions.end(),
                                [&](const hostapilib::Subscription& sub) { return sub.name == name; }));
}

size_t Publish(const std::u16string& name, const std::u16string& value, bool bFlag)
{
    // Takes the delivery path directly, which is why no record is made; with a null sender every
    // subscriber of the name is a target.
    return hostapilib::Deliver(name, value, nullptr, nullptr, bFlag ? VARIANT_TRUE : VARIANT_FALSE);
}

void SetObserverCenterAvailable(bool available)
{
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    s.available = available;
}

void Reset()
{
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    s.subscriptions.clear();
    s.notices.clear();
    s.available = true;
}

} // namespace hostapicontrol
