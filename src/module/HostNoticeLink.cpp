/*
 * Connects a subscriber to the host's notice centre and publishes notices through it. The link
 * creates its centre on first need, registers its embedded observer there by name, and passes
 * incoming notices to the handler. The free functions work without a link and use a new centre for
 * each notice.
 */
#include "module/HostNoticeLink.h"

#include "HostShell/HostShell.h"
#include "com/Bstr.h"

namespace HostNotice {

CComPtr<IHostObserverCenter> CreateObserverCenter()
{
    IHostObserverCenter* pCenter = nullptr;
    HRESULT hr = FileCoCreateInstance(kHostApiLib, hostapi::CLSID_HostObserverCenter(), nullptr, 0x17,
                                      IidOf<IHostObserverCenter>(), reinterpret_cast<void**>(&pCenter));
    // Attached before the result is tested, so a pointer handed out along with a failure code is
    // released too.
    CComPtr<IHostObserverCenter> spCenter;
    spCenter.Attach(pCenter);
    if (hr != S_OK)
        spCenter.Release();
    return spCenter;
}

bool NotifyObservers(const std::u16string& strName, const std::u16string& strValue)
{
    CComPtr<IHostObserverCenter> spCenter = CreateObserverCenter();
    if (!spCenter)
        return false;
    CComBSTR bstrName(strName), bstrValue(strValue);
    // The result is not passed on: true means that a centre existed, not that the notice was
    // accepted.
    spCenter->NotifyObservers(bstrName, bstrValue, nullptr, nullptr);
    return true;
}

} // namespace HostNotice

CHostNoticeLink::CHostNoticeLink(Handler handler) : m_handler(std::move(handler)), m_observer(this) {}

// The subscriptions must end while the observer and handler still exist; the members are destroyed
// only after this body.
CHostNoticeLink::~CHostNoticeLink()
{
    RemoveAllObservers();
}

// A failed creation leaves the pointer null, so the next call tries again.
bool CHostNoticeLink::EnsureCenter()
{
    if (!m_spCenter)
        m_spCenter = HostNotice::CreateObserverCenter();
    return m_spCenter != nullptr;
}

HRESULT CHostNoticeLink::AddObserver(const std::u16string& strName)
{
    if (!EnsureCenter())
        return S_FALSE;
    CComBSTR bstrName(strName);
    return m_spCenter->AddObserver(bstrName, &m_observer);
}

// Does not create a centre, since without one this link has no subscription to end.
HRESULT CHostNoticeLink::RemoveObserver(const std::u16string& strName)
{
    if (!m_spCenter)
        return S_FALSE;
    CComBSTR bstrName(strName);
    return m_spCenter->RemoveObserver(bstrName, &m_observer);
}

HRESULT CHostNoticeLink::RemoveAllObservers()
{
    return RemoveObserver(u"*");
}

HRESULT CHostNoticeLink::NotifyObservers(const std::u16string& strName, const std::u16string& strValue)
{
    if (!EnsureCenter())
        return S_FALSE;
    CComBSTR bstrName(strName), bstrValue(strValue);
    return m_spCenter->NotifyObservers(bstrName, bstrValue, nullptr, nullptr);
}

// Hands out the pointer without AddRef, as the observer's lifetime is that of its link.
HRESULT CHostNoticeLink::CObserverFace::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IidOf<IUnknown>() || riid == IidOf<IObserver>()) {
        *ppv = static_cast<IObserver*>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT CHostNoticeLink::CObserverFace::Observe(BSTR bstrName, BSTR bstrValue, VARIANT_BOOL)
{
    // Calling an empty std::function would throw, so a link without a handler ignores the notice.
    // The handler gets copies of both texts.
    if (m_pOwner->m_handler)
        m_pOwner->m_handler(std::u16string(BstrView(bstrName)), std::u16string(BstrView(bstrValue)));
    return S_OK;
}
