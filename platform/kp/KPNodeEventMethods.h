// CKPNode's listener and message methods: events and messages by listener (KPNode.cpp)
// and the standard controls' own handling of messages (KPNodeInput.cpp).
// Declarations only: included inside CKPNode's class body in KPNode.h, and nowhere else.

// IKPEventSupporter
STDMETHOD(AddEventListener)(UINT nEventId, IKPEventListener* pListener) override;
STDMETHOD(RemoveEventListener)(IKPEventListener* pListener) override;
STDMETHOD(RemoveEventListenerForId)(UINT nEventId, IKPEventListener* pListener) override;
STDMETHOD(FireEvent)(UINT nEventId, INRData* pData) override;
STDMETHOD(AddNameEventListener)(BSTR bstrName, IKPEventListener* pListener) override;
STDMETHOD(RemoveNameEventListener)(BSTR bstrName, IKPEventListener* pListener) override;
STDMETHOD(FireNameEvent)(BSTR bstrName, INRData* pData) override;
STDMETHOD(HasEventListener)(UINT nEventId, BOOL* pbHas) override;
STDMETHOD(GetEventListenerCount)(LONG* pnCount) override;
STDMETHOD(RemoveAllEventListeners)() override;
STDMETHOD(SuspendEvents)(BOOL bSuspend) override;
STDMETHOD(IsEventsSuspended)(BOOL* pbSuspended) override;
STDMETHOD(PostEvent)(UINT nEventId, INRData* pData) override;

// IKPMessageSupporter
STDMETHOD(AddMessageListener)(IKPMessageListener* pListener) override;
STDMETHOD(RemoveMessageListener)(IKPMessageListener* pListener) override;
STDMETHOD(HasMessageListener)(IKPMessageListener* pListener, BOOL* pbHas) override;
STDMETHOD(GetMessageListenerCount)(LONG* pnCount) override;
STDMETHOD(RemoveAllMessageListeners)() override;

// IKPMessageHandler: the standard controls' behaviour.
STDMETHOD(OnMessage)
(IKPElement* pElement, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue) override;
STDMETHOD(PreMessage)
(IKPElement* pElement, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue) override;
STDMETHOD(GetHandlerFlags)(LONG* pnFlags) override;
