#include "cinema/KinohallModel.h"

#include "module/KinohallModule.h"
#include "module/KinohallResources.h"
#include "module/LoadTimeGlobals.h"

// The player window, the data objects and the host connection join the model
// with the cinema issue; until then there is never a player, and every
// operation answers as it does without one.

CKinohallModel::CKinohallModel() : CConnectionPointContainerImpl(KinohallConnectionPoints) {}

CKinohallModel::~CKinohallModel()
{
    Uninitialize();
}

HRESULT CKinohallModel::UpdateRegistry(BOOL bRegister)
{
    return KinohallModule().UpdateRegistryFromResource(IDR_KINOHALL, bRegister);
}

HRESULT CKinohallModel::_InternalQueryInterface(REFIID riid, void** ppv)
{
    IKinohallModel* primary = static_cast<IKinohallModel*>(this);
    return com::QueryFromTable(
        riid, ppv,
        {{IidOf<IKinohallModel>(), primary},
         {IidOf<IDispatch>(), primary},
         {IidOf<IConnectionPointContainer>(), static_cast<IConnectionPointContainer*>(this)}});
}

const com::DispTable<CKinohallModel>& CKinohallModel::DispatchTable()
{
    using M = CKinohallModel;
    namespace id = kinohall_dispid;
    static const com::DispTable<CKinohallModel> table{
        {id::Initialize, u"Initialize", &M::Initialize},
        {id::OpenKinohall, u"OpenKinohall", &M::OpenKinohall},
        {id::TranslateKeyMessage, u"TranslateKeyMessage", &M::TranslateKeyMessage},
        {id::IsPlayerFullScreen, u"IsPlayerFullScreen", &M::IsPlayerFullScreen},
        {id::IsPlayerCreated, u"IsPlayerCreated", &M::IsPlayerCreated},
        {id::IsPlayerVisible, u"IsPlayerVisible", &M::IsPlayerVisible},
        {id::ClosePlayer, u"ClosePlayer", &M::ClosePlayer},
        {id::RefreshPlayList, u"RefreshPlayList", &M::RefreshPlayList},
        {id::ShowPlayer, u"ShowPlayer", &M::ShowPlayer},
        {id::ShowTopBar, u"ShowTopBar", &M::ShowTopBar},
        {id::GetPlayState, u"GetPlayState", &M::GetPlayState},
        {id::HideTemporarily, u"HideTemporarily", &M::HideTemporarily},
        {id::SaveOrRestorePlayerState, u"SaveOrRestorePlayerState", &M::SaveOrRestorePlayerState},
        {id::Uninitialize, u"Uninitialize", &M::Uninitialize},
        {id::Activate, u"Activate", &M::Activate},
        {id::GetIsMainPlayerPlayed, u"GetIsMainPlayerPlayed", &M::GetIsMainPlayerPlayed},
        {id::ForwardToMediaControl, u"ForwardToMediaControl", &M::ForwardToMediaControl},
    };
    return table;
}

// IKinohallModel

HRESULT CKinohallModel::Initialize()
{
    m_nRoomIndex = 0;
    return S_OK;
}

HRESULT CKinohallModel::OpenKinohall(BSTR)
{
    return E_NOTIMPL;
}

HRESULT CKinohallModel::TranslateKeyMessage(UINT, UINT, LONG)
{
    return E_FAIL;
}

HRESULT CKinohallModel::IsPlayerFullScreen(BOOL* pbFullScreen)
{
    if (!pbFullScreen)
        return E_POINTER;
    return E_FAIL;
}

HRESULT CKinohallModel::IsPlayerCreated(BOOL* pbCreated)
{
    if (!pbCreated)
        return E_POINTER;
    return E_FAIL;
}

HRESULT CKinohallModel::IsPlayerVisible(BOOL* pbVisible)
{
    if (!pbVisible)
        return E_POINTER;
    return E_FAIL;
}

HRESULT CKinohallModel::ClosePlayer()
{
    return S_OK;
}
HRESULT CKinohallModel::RefreshPlayList()
{
    return S_OK;
}
HRESULT CKinohallModel::ShowPlayer(BOOL)
{
    return S_OK;
}
HRESULT CKinohallModel::ShowTopBar(BOOL)
{
    return S_OK;
}

HRESULT CKinohallModel::GetPlayState(LONG* plState)
{
    // Null is E_FAIL here, not E_POINTER; without a player the value stays as it is.
    if (!plState)
        return E_FAIL;
    return S_OK;
}

HRESULT CKinohallModel::HideTemporarily(BOOL)
{
    return S_OK;
}
HRESULT CKinohallModel::SaveOrRestorePlayerState(BOOL)
{
    return S_OK;
}

HRESULT CKinohallModel::Uninitialize()
{
    m_nRoomIndex = 0;
    return S_OK;
}

HRESULT CKinohallModel::Activate()
{
    return S_OK;
}

HRESULT CKinohallModel::GetIsMainPlayerPlayed(BOOL* pbPlayed)
{
    if (!pbPlayed)
        return E_INVALIDARG;
    return S_OK;
}

HRESULT CKinohallModel::ForwardToMediaControl(LONG, LONG)
{
    return S_OK;
}
