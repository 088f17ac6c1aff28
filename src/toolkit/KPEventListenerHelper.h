// CKPEventListenerHelper: lets one owner listen to the events of many elements
// and route each (element, event id) pair to its own member function. Each
// listened element is held with one reference and watched for its destruction,
// after which its entries go. Maps are keyed on the (element, id) pair itself.
// Embedded in its owner; UI thread only.
#pragma once

#include "com/ComPtr.h"
#include "core/NRAssert.h"
#include "kp/KP.h"
#include "toolkit/KPListenerBase.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kplistener {
inline constexpr const char16_t* kUtilMsgEvtSource = u"UtilMsgEvt.h";

// The element identity of any interface pointer of an element (null for null).
inline CComPtr<IKPElement> ElementOf(IUnknown* p)
{
    CComPtr<IKPElement> e;
    if (p)
        p->QueryInterface(IidOf<IKPElement>(), reinterpret_cast<void**>(&e));
    return e;
}
} // namespace kplistener

template <class Owner> class CKPEventListenerHelper
{
public:
    using FullHandler = std::function<HRESULT(UINT, IKPElement*, INRData*)>;
    using DataHandler = std::function<HRESULT(INRData*)>;
    using NameHandler = std::function<HRESULT(BSTR, IKPElement*, INRData*)>;
    using Key = std::pair<IKPElement*, UINT>;

    explicit CKPEventListenerHelper(Owner* pOwner)
        : m_spListener(this), m_spDestroyListener(this), m_pOwner(pOwner)
    {
        m_spListener->BindOnKPEvent(&CKPEventListenerHelper::DispatchEvent);
        m_spListener->BindOnKPNameEvent(&CKPEventListenerHelper::DispatchNameEvent);
        m_spDestroyListener->Bind(&CKPEventListenerHelper::OnElementDestroyed);
    }
    virtual ~CKPEventListenerHelper()
    {
        UnlistenAll();
        // The framework may still hold the listeners: they must not reach this helper.
        m_spListener->ClearRawMethods();
        m_spDestroyListener->ClearRawMethod();
    }
    CKPEventListenerHelper(const CKPEventListenerHelper&) = delete;
    CKPEventListenerHelper& operator=(const CKPEventListenerHelper&) = delete;

    // Registers a data-only handler (data bag) for the element's event.
    template <class R> BOOL Listen(IKPElement* pElement, UINT nEventId, R (Owner::*pmf)(INRData*))
    {
        Owner* owner = m_pOwner;
        return ListenData(pElement, nEventId, kplistener::Bind(owner, pmf));
    }
    // Registers a full handler (event id, sender, data bag).
    template <class R>
    BOOL Listen(IKPElement* pElement, UINT nEventId, R (Owner::*pmf)(UINT, IKPElement*, INRData*))
    {
        if (!AddListener(pElement, nEventId))
            return FALSE;
        m_fullHandlers[{Identity(pElement), nEventId}] = kplistener::Bind(m_pOwner, pmf);
        return TRUE;
    }
    BOOL ListenData(IKPElement* pElement, UINT nEventId, DataHandler handler)
    {
        if (!AddListener(pElement, nEventId))
            return FALSE;
        m_dataHandlers[{Identity(pElement), nEventId}] = std::move(handler);
        return TRUE;
    }

    virtual HRESULT DispatchEvent(UINT nEventId, IKPElement* pSender, INRData* pData)
    {
        if (!m_pOwner)
            return E_FAIL;
        CComPtr<IKPElement> sender = kplistener::ElementOf(pSender);
        Key key{sender.p, nEventId};
        // Copies: a handler may unlisten or destroy the element.
        if (auto it = m_dataHandlers.find(key); it != m_dataHandlers.end()) {
            DataHandler h = it->second;
            h(pData);
        } else if (auto jt = m_fullHandlers.find(key); jt != m_fullHandlers.end()) {
            FullHandler h = jt->second;
            h(nEventId, pSender, pData);
        }
        return S_OK;
    }
    virtual HRESULT DispatchNameEvent(BSTR bstrName, IKPElement* pSender, INRData* pData)
    {
        if (!m_pOwner)
            return E_FAIL;
        CComPtr<IKPElement> sender = kplistener::ElementOf(pSender);
        auto it = m_nameHandlers.find({sender.p, std::u16string(BstrView(bstrName))});
        if (it != m_nameHandlers.end()) {
            NameHandler h = it->second;
            h(bstrName, pSender, pData);
        }
        return S_OK;
    }

    HRESULT OnElementDestroyed(IKPElement* pElement)
    {
        CComPtr<IKPElement> element = kplistener::ElementOf(pElement);
        auto it = std::find_if(m_listened.begin(), m_listened.end(),
                               [&](const CComPtr<IKPElement>& e) { return e.p == element.p; });
        if (it == m_listened.end())
            return S_OK;
        CComPtr<IKPElement> held = *it; // keeps the key's address valid until the erase below
        m_listened.erase(it);
        held->RemoveDestroyListener(m_spDestroyListener);
        CComQIPtr<IKPEventSupporter> supporter(static_cast<IUnknown*>(held.p));
        if (supporter && SUCCEEDED(supporter->RemoveEventListener(m_spListener)))
            EraseEntriesOf(held.p);
        return S_OK;
    }

    void UnlistenAll()
    {
        std::vector<CComPtr<IKPElement>> listened;
        listened.swap(m_listened);
        for (const CComPtr<IKPElement>& e : listened) {
            CComQIPtr<IKPEventSupporter> supporter(static_cast<IUnknown*>(e.p));
            if (supporter) {
                e->RemoveDestroyListener(m_spDestroyListener);
                supporter->RemoveEventListener(m_spListener);
            }
        }
        m_fullHandlers.clear();
        m_dataHandlers.clear();
        m_nameHandlers.clear();
    }

    // State for tests and owners.
    size_t ListenedCount() const { return m_listened.size(); }
    size_t HandlerCount() const { return m_fullHandlers.size() + m_dataHandlers.size(); }
    bool IsListening(IKPElement* pElement, UINT nEventId) const
    {
        Key key{Identity(pElement), nEventId};
        return m_dataHandlers.count(key) || m_fullHandlers.count(key);
    }
    IKPEventListener* GetListener() const { return m_spListener; }

private:
    static IKPElement* Identity(IKPElement* pElement) { return kplistener::ElementOf(pElement).p; }

    bool AddListener(IKPElement* pElement, UINT nEventId)
    {
        CComQIPtr<IKPEventSupporter> supporter(static_cast<IUnknown*>(pElement));
        CComPtr<IKPElement> element = kplistener::ElementOf(pElement);
        if (!supporter || !element || FAILED(supporter->AddEventListener(nEventId, m_spListener))) {
            NRAssert(u"!\"监听事件失败\"", kplistener::kUtilMsgEvtSource, 272);
            return false;
        }
        element->AddDestroyListener(m_spDestroyListener);
        if (std::none_of(m_listened.begin(), m_listened.end(),
                         [&](const CComPtr<IKPElement>& e) { return e.p == element.p; }))
            m_listened.push_back(element);
        return true;
    }
    void EraseEntriesOf(IKPElement* pElement)
    {
        std::erase_if(m_fullHandlers, [&](const auto& kv) { return kv.first.first == pElement; });
        std::erase_if(m_dataHandlers, [&](const auto& kv) { return kv.first.first == pElement; });
    }

    CKPEventListenerPtr<CKPEventListenerHelper> m_spListener;
    CKPElementDestroyListenerPtr<CKPEventListenerHelper> m_spDestroyListener;
    std::map<Key, FullHandler> m_fullHandlers;
    std::map<Key, DataHandler> m_dataHandlers;
    // Named events: keyed on (element, name) rather than a text built from the address.
    std::map<std::pair<IKPElement*, std::u16string>, NameHandler> m_nameHandlers;
    Owner* m_pOwner = nullptr;
    std::vector<CComPtr<IKPElement>> m_listened;
};
