// The component's side of the host's notice centre (IHostObserverCenter from
// the host API library). CreateObserverCenter makes a centre object; every use
// is skipped while none could be made. CHostNoticeLink is what a subscriber
// embeds: it holds a centre (made on first need), an IObserver face that hands
// notices to the owner's handler, and ends every subscription ("*") before it
// lets go of the centre, so the host never calls a destroyed owner. UI thread.
#pragma once

#include "com/ComPtr.h"
#include "hostapi/HostObserverCenter.h"

#include <functional>
#include <string>

namespace HostNotice {

inline constexpr char16_t kHostApiLib[] = u"HostApi";

// A fresh centre object, or null when the library cannot make one.
CComPtr<IHostObserverCenter> CreateObserverCenter();
// Publishes one notice through a fresh centre (no sender); false without a centre.
bool NotifyObservers(const std::u16string& strName, const std::u16string& strValue);

} // namespace HostNotice

class CHostNoticeLink
{
public:
    using Handler = std::function<void(const std::u16string& strName, const std::u16string& strValue)>;

    // The handler runs on the UI thread for every notice of a subscribed name.
    explicit CHostNoticeLink(Handler handler);
    ~CHostNoticeLink();
    CHostNoticeLink(const CHostNoticeLink&) = delete;
    CHostNoticeLink& operator=(const CHostNoticeLink&) = delete;

    // Makes the centre unless held; false when it cannot be made.
    bool EnsureCenter();
    bool HasCenter() const { return m_spCenter != nullptr; }
    // Each skipped (S_FALSE) without a centre.
    HRESULT AddObserver(const std::u16string& strName);
    HRESULT RemoveObserver(const std::u16string& strName);
    HRESULT RemoveAllObservers();
    // Publishes with no sender and no second observer.
    HRESULT NotifyObservers(const std::u16string& strName, const std::u16string& strValue);

    // The observer face, as the centre sees it.
    IObserver* Observer() { return &m_observer; }

private:
    class CObserverFace final : public IObserver
    {
    public:
        explicit CObserverFace(CHostNoticeLink* pOwner) : m_pOwner(pOwner) {}
        HRESULT QueryInterface(REFIID riid, void** ppv) override;
        // Embedded in its link: the count is not real.
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
        // The flag is not the handler's concern: these subscribers read name and value.
        HRESULT Observe(BSTR bstrName, BSTR bstrValue, VARIANT_BOOL bFlag) override;

    private:
        CHostNoticeLink* m_pOwner;
    };

    Handler m_handler;
    CObserverFace m_observer;
    CComPtr<IHostObserverCenter> m_spCenter;
};
