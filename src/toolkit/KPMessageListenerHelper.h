// CKPMessageListenerHelper: lets one owner listen to the messages of the
// message supporters it listens to and route each (element, message id) pair
// to a member function. The destruction of any listened element ends all of the
// helper's listening. Maps are keyed on the (element, id) pair itself.
// Embedded in its owner; UI thread only.
#pragma once

#include "com/ComPtr.h"
#include "core/NRAssert.h"
#include "kp/KP.h"
#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/KPListenerBase.h"

#include <functional>
#include <map>
#include <utility>
#include <vector>

// Listen attaches two listener objects to an element, one for its messages and one for its
// destruction, and records what it attached in m_listened. The ListenMessage family only fills the
// two handler maps, which DispatchMessage searches when a message arrives. Call Listen first,
// because registering a handler asserts while nothing is listened to. UnlistenAll undoes both
// halves together, so handlers must be registered again after it.
template <class Owner> class CKPMessageListenerHelper
{
public:
    using DataHandler = std::function<HRESULT(tagBaseArg*, BOOL*, LRESULT*, BOOL*)>;
    using FullHandler = std::function<HRESULT(IKPElement*, tagBaseArg*, BOOL*, LRESULT*, BOOL*)>;
    using Key = std::pair<IKPElement*, UINT>;

    explicit CKPMessageListenerHelper(Owner* pOwner)
        : m_spListener(this), m_pOwner(pOwner), m_spDestroyListener(this)
    {
        // PreMessage stays unbound: the helper routes only OnMessage.
        m_spListener->SetOnMessageRawMethod([this](IKPElement* pSender, tagBaseArg* pArg, BOOL* pbHandled,
                                                   LRESULT* plResult, BOOL* pbContinue, void*) {
            return DispatchMessage(pSender, pArg, pbHandled, plResult, pbContinue);
        });
        m_spDestroyListener->SetRawMethod([this](IKPElement*) {
            UnlistenAll();
            return S_OK;
        });
    }
    ~CKPMessageListenerHelper()
    {
        // Detaching comes first, while the listener objects are still bound. The raw methods are
        // cleared last because their lambdas hold a plain this pointer, which must not be called
        // once the helper is gone.
        UnlistenAll();
        m_pOwner = nullptr;
        m_spListener->ClearRawMethods();
        m_spDestroyListener->ClearRawMethod();
    }
    // The listener lambdas capture this, so a copied helper would still dispatch into the one it
    // was copied from.
    CKPMessageListenerHelper(const CKPMessageListenerHelper&) = delete;
    CKPMessageListenerHelper& operator=(const CKPMessageListenerHelper&) = delete;

    // Adds the helper's listener to the element's message supporter; E_FAIL without one.
    HRESULT Listen(IKPElement* pElement)
    {
        CComQIPtr<IKPMessageSupporter> supporter(static_cast<IUnknown*>(pElement));
        if (!supporter)
            return E_FAIL;
        CComPtr<IKPElement> element = kplistener::ElementOf(pElement);
        if (!element)
            return E_FAIL;
        element->AddDestroyListener(m_spDestroyListener);
        // The entry is recorded before the message listener is added, so UnlistenAll also cleans
        // up after an add that failed. Each call appends an entry, even for an element that is
        // already listed.
        m_listened.push_back({supporter, element});
        return supporter->AddMessageListener(m_spListener);
    }

    // Data-only handler (record and three values).
    template <class R>
    BOOL ListenMessage(IKPElement* pElement, UINT nMsgId,
                       R (Owner::*pmf)(tagBaseArg*, BOOL*, LRESULT*, BOOL*))
    {
        WarnWithoutSupporter();
        // Assignment replaces an earlier data handler for the same pair. The same pair may also
        // sit in m_fullHandlers, but DispatchMessage then reaches only the data handler.
        m_dataHandlers[{Identity(pElement), nMsgId}] = kplistener::Bind(m_pOwner, pmf);
        return TRUE;
    }
    // Full handler (sender, record and three values).
    template <class R>
    BOOL ListenMessage(IKPElement* pElement, UINT nMsgId,
                       R (Owner::*pmf)(IKPElement*, tagBaseArg*, BOOL*, LRESULT*, BOOL*))
    {
        WarnWithoutSupporter();
        m_fullHandlers[{Identity(pElement), nMsgId}] = kplistener::Bind(m_pOwner, pmf);
        return TRUE;
    }
    BOOL ListenMessageData(IKPElement* pElement, UINT nMsgId, DataHandler handler)
    {
        WarnWithoutSupporter();
        m_dataHandlers[{Identity(pElement), nMsgId}] = std::move(handler);
        return TRUE;
    }

    HRESULT DispatchMessage(IKPElement* pSender, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult,
                            BOOL* pbContinue)
    {
        if (!m_pOwner)
            return E_FAIL;
        // The sender goes through the same Identity step as the registered element, so both sides
        // of the lookup compare the same kind of pointer.
        Key key{Identity(pSender), kp::msg::Id(pArg)};
        if (auto it = m_dataHandlers.find(key); it != m_dataHandlers.end()) {
            // The handler is copied out before the call because it may end in UnlistenAll, which
            // clears the map and would destroy the function object while it runs.
            DataHandler h = it->second;
            return h(pArg, pbHandled, plResult, pbContinue);
        }
        if (auto it = m_fullHandlers.find(key); it != m_fullHandlers.end()) {
            FullHandler h = it->second;
            return h(pSender, pArg, pbHandled, plResult, pbContinue);
        }
        return S_OK;
    }

    void UnlistenAll()
    {
        std::vector<Listened> listened;
        // Swapping the list out empties m_listened before any outside call, so a nested
        // UnlistenAll finds nothing to remove twice. The local vector keeps supporters and
        // elements referenced until the loop is done.
        listened.swap(m_listened);
        for (const Listened& l : listened) {
            l.supporter->RemoveMessageListener(m_spListener);
            l.element->RemoveDestroyListener(m_spDestroyListener);
        }
        m_dataHandlers.clear();
        m_fullHandlers.clear();
    }

    size_t ListenedCount() const { return m_listened.size(); }
    size_t HandlerCount() const { return m_dataHandlers.size() + m_fullHandlers.size(); }

private:
    struct Listened
    {
        CComPtr<IKPMessageSupporter> supporter;
        CComPtr<IKPElement> element;
    };

    // The temporary smart pointer is gone when this returns, so the result carries no reference.
    // The maps use it only as a key to compare and never call through it.
    static IKPElement* Identity(IKPElement* pElement) { return kplistener::ElementOf(pElement).p; }
    void WarnWithoutSupporter()
    {
        if (m_listened.empty())
            NRAssert(u"!\"没有设置MessageSupporter会导致无法监听到消息\"", kplistener::kUtilMsgEvtSource, 86);
    }

    CKPMessageListenerPtr<CKPMessageListenerHelper> m_spListener;
    std::map<Key, DataHandler> m_dataHandlers;
    std::map<Key, FullHandler> m_fullHandlers;
    Owner* m_pOwner = nullptr;
    std::vector<Listened> m_listened;
    CKPElementDestroyListenerPtr<CKPMessageListenerHelper> m_spDestroyListener;
};
