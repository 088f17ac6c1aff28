// CKinohallModel: the one COM object of the component, created only by the
// module's singleton class object as a cached object (the factory's reference
// never holds the module; every outside reference does). The host drives it
// through IKinohallModel and listens on its _IKinohallEvents connection point.
// Apartment threaded: every call comes on the host's UI thread; the reference
// count is a plain counter.
#pragma once

#include "Kinohall/IKinohallModel.h"
#include "com/ComObject.h"
#include "com/ConnectionPoint.h"
#include "com/Dispatch.h"

class CKinohallModel : public com::CComObjectRoot,
                       public com::CDispatchImpl<CKinohallModel, IKinohallModel>,
                       public com::CConnectionPointContainerImpl
{
public:
    CKinohallModel();

    // IKinohallModel
    HRESULT Initialize() override;
    HRESULT OpenKinohall(BSTR bstrQuery) override;
    HRESULT TranslateKeyMessage(UINT uMsg, UINT wParam, LONG lParam) override;
    HRESULT IsPlayerFullScreen(BOOL* pbFullScreen) override;
    HRESULT IsPlayerCreated(BOOL* pbCreated) override;
    HRESULT IsPlayerVisible(BOOL* pbVisible) override;
    HRESULT ClosePlayer() override;
    HRESULT RefreshPlayList() override;
    HRESULT ShowPlayer(BOOL bShow) override;
    HRESULT ShowTopBar(BOOL bShow) override;
    HRESULT GetPlayState(LONG* plState) override;
    HRESULT HideTemporarily(BOOL bHide) override;
    HRESULT SaveOrRestorePlayerState(BOOL bSave) override;
    HRESULT Uninitialize() override;
    HRESULT Activate() override;
    HRESULT GetIsMainPlayerPlayed(BOOL* pbPlayed) override;
    HRESULT ForwardToMediaControl(LONG lParam1, LONG lParam2) override;

    // The IDispatch side of IKinohallModel: dispids 1 to 17 in slot order.
    static const com::DispTable<CKinohallModel>& DispatchTable();
    // Interface map: IKinohallModel, IDispatch, IConnectionPointContainer.
    HRESULT _InternalQueryInterface(REFIID riid, void** ppv);

    // Object-map hooks: registration script 102, no start-up work.
    static HRESULT UpdateRegistry(BOOL bRegister);
    static void ObjectMain(bool) {}

protected:
    // Runs Uninitialize first.
    virtual ~CKinohallModel();

    // The _IKinohallEvents point (the firing side joins with the cinema's events).
    com::CConnectionPoint* KinohallEventsPoint() { return ConnectionPointOf(DIID__IKinohallEvents); }

private:
    LONG m_nRoomIndex = 0;
};
