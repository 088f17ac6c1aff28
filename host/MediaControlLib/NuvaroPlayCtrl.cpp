#include "MediaControlLib/NuvaroPlayCtrl.h"

#include "MediaControlLib/EventFiring.h"
#include "MediaControlLib/MediaCtrl.h"
#include "MediaControlLib/PlayParam.h"
#include "core/Utf.h"
#include "hostapi/MediaCtrl.h"

namespace mediactrl {
namespace {

std::u16string Num(long long n)
{
    return core::FromUtf8(std::to_string(n));
}

std::span<const IID* const> PlayerEventTable()
{
    static const IID* const s_table[] = {&IidOf<_IPlayerEvents>()};
    return s_table;
}

// Private: lets the library find its own object behind an interface pointer.
const IID& IID_PlayCtrlSelf()
{
    static const IID id = com::MakeGuid("{4D67DE84-9544-422D-AB2D-843A992DDB48}");
    return id;
}

} // namespace

HRESULT CNuvaroPlayCtrl::CreateInstance(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    auto* p = new CNuvaroPlayCtrl();
    p->AddRef();
    HRESULT hr = p->QueryInterface(riid, ppv);
    p->Release();
    return hr;
}

CNuvaroPlayCtrl* CNuvaroPlayCtrl::FromUnknown(IUnknown* pUnknown)
{
    if (!pUnknown)
        return nullptr;
    void* self = nullptr;
    if (FAILED(pUnknown->QueryInterface(IID_PlayCtrlSelf(), &self)) || !self)
        return nullptr;
    auto* p = static_cast<CNuvaroPlayCtrl*>(static_cast<INuvaroPlayCtrl*>(self));
    p->Release();
    return p;
}

CNuvaroPlayCtrl::CNuvaroPlayCtrl() : com::CConnectionPointContainerImpl(PlayerEventTable()) {}
CNuvaroPlayCtrl::~CNuvaroPlayCtrl() = default;

HRESULT CNuvaroPlayCtrl::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (riid == IidOf<IUnknown>() || riid == IidOf<INuvaroPlayCtrl>() || riid == IID_PlayCtrlSelf())
        *ppv = static_cast<INuvaroPlayCtrl*>(this);
    else if (riid == IidOf<IConnectionPointContainer>())
        *ppv = static_cast<IConnectionPointContainer*>(this);
    else if (riid == IidOf<IMediaCtrlRecorder>())
        *ppv = static_cast<IMediaCtrlRecorder*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG CNuvaroPlayCtrl::AddRef()
{
    return ++m_ref;
}

ULONG CNuvaroPlayCtrl::Release()
{
    ULONG n = --m_ref;
    if (n == 0)
        delete this;
    return n;
}

void CNuvaroPlayCtrl::Record(std::u16string call)
{
    m_calls.push_back(std::move(call));
}

HWND CNuvaroPlayCtrl::Token(int which) const
{
    return m_created ? reinterpret_cast<HWND>(const_cast<char*>(&m_tokens[which])) : nullptr;
}

void CNuvaroPlayCtrl::FireMsg(LONG code, const CComVariant& value)
{
    CComPtr<INuvaroPlayCtrl> self(this);
    mediactrl::FireEvent(ConnectionPointOf(IidOf<_IPlayerEvents>()), PlayerMsg::kDispidOnMsg,
                         {VariantI4(code), value});
}

HRESULT CNuvaroPlayCtrl::Create(HWND hParent)
{
    Record(u"Create()");
    m_hParent = hParent;
    m_created = true;
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::GetHwnd(HWND* phWnd)
{
    if (!phWnd)
        return E_POINTER;
    *phWnd = Token(0);
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::BindToFrame(IKPFrame* pParent)
{
    Record(u"BindToFrame()");
    m_created = true;
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::ShowWindow(int nCmdShow)
{
    Record(u"ShowWindow(" + Num(nCmdShow) + u")");
    m_visible = nCmdShow != 0;
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::Destroy()
{
    Record(u"Destroy()");
    if (m_pMediaCtrl)
        m_pMediaCtrl->Unbind(this);
    m_created = false;
    m_visible = false;
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::Play(BSTR bstrCommand)
{
    const std::u16string command(BstrView(bstrCommand));
    Record(u"Play(" + command + u")");
    m_command = command;
    if (m_pMediaCtrl) {
        m_pMediaCtrl->StartPlayback(command);
        return S_OK;
    }
    m_state = PlayStatus::Playing;
    FireMsg(PlayerMsg::DataReady, CComVariant());
    FireMsg(PlayerMsg::Playing, CComVariant());
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::Stop()
{
    Record(u"Stop()");
    if (m_pMediaCtrl) {
        m_pMediaCtrl->StopPlayback();
        return S_OK;
    }
    if (m_state == PlayStatus::Playing || m_state == PlayStatus::Paused) {
        m_state = PlayStatus::Stopped;
        FireMsg(PlayerMsg::Stopped, CComVariant());
    }
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::Refresh()
{
    Record(u"Refresh()");
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::GetVideoWidth(LONG* plWidth)
{
    if (!plWidth)
        return E_POINTER;
    *plWidth = 1920;
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::GetVideoHeight(LONG* plHeight)
{
    if (!plHeight)
        return E_POINTER;
    *plHeight = 1080;
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::GetPlayState(LONG* plState)
{
    if (!plState)
        return E_POINTER;
    *plState = m_pMediaCtrl ? m_pMediaCtrl->Status() : m_state;
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::IsFullScreen(VARIANT_BOOL* pbFull)
{
    if (!pbFull)
        return E_POINTER;
    *pbFull = m_pMediaCtrl && m_pMediaCtrl->IsFullScreen() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::GetVideoHwnd(HWND* phWnd)
{
    if (!phWnd)
        return E_POINTER;
    *phWnd = Token(1);
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::GetInputHwnd(HWND* phWnd)
{
    if (!phWnd)
        return E_POINTER;
    *phWnd = Token(2);
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::SetCtrlBarVisible(BOOL bVisible)
{
    Record(u"SetCtrlBarVisible(" + Num(bVisible ? 1 : 0) + u")");
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::OnWindowMoved()
{
    Record(u"OnWindowMoved()");
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::SetMonitor(HMONITOR hMonitor)
{
    Record(u"SetMonitor()");
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::SaveState(LONG* plState)
{
    Record(u"SaveState()");
    if (!plState)
        return E_POINTER;
    GetPlayState(plState);
    m_savedState = *plState;
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::RestoreState(LONG lState)
{
    Record(u"RestoreState(" + Num(lState) + u")");
    return S_OK;
}

// IMediaCtrlRecorder

HRESULT CNuvaroPlayCtrl::GetCallCount(LONG* plCount)
{
    if (!plCount)
        return E_POINTER;
    *plCount = LONG(m_calls.size());
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::GetCall(LONG lIndex, BSTR* pbstrCall)
{
    if (!pbstrCall)
        return E_POINTER;
    *pbstrCall = nullptr;
    if (lIndex < 0 || size_t(lIndex) >= m_calls.size())
        return E_INVALIDARG;
    *pbstrCall = SysAllocStringView(m_calls[size_t(lIndex)]);
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::GetCommandCount(LONG* plCount)
{
    if (!plCount)
        return E_POINTER;
    *plCount = 0;
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::GetCommand(LONG, UINT*)
{
    return E_INVALIDARG;
}

HRESULT CNuvaroPlayCtrl::GetPlayback(LONG* plStatus, LONG* plPositionSec, VARIANT_BOOL* pbFullScreen)
{
    if (m_pMediaCtrl)
        return static_cast<IMediaCtrlRecorder*>(m_pMediaCtrl)
            ->GetPlayback(plStatus, plPositionSec, pbFullScreen);
    if (plStatus)
        *plStatus = m_state;
    if (plPositionSec)
        *plPositionSec = 0;
    if (pbFullScreen)
        *pbFullScreen = VARIANT_FALSE;
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::GetPlayParam(BSTR* pbstrParam, BSTR* pbstrVid)
{
    if (pbstrParam)
        *pbstrParam = SysAllocStringView(m_command);
    if (pbstrVid)
        *pbstrVid = SysAllocStringView(PlayParamValue(m_command, u"videoid"));
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::GetSinkCount(LONG* plCount)
{
    if (!plCount)
        return E_POINTER;
    com::CConnectionPoint* point = ConnectionPointOf(IidOf<_IPlayerEvents>());
    *plCount = point ? LONG(point->SinkCount()) : 0;
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::FireEvent(DISPID dispid, DISPPARAMS* pParams)
{
    CComPtr<INuvaroPlayCtrl> self(this);
    return FireEventRaw(ConnectionPointOf(IidOf<_IPlayerEvents>()), dispid, pParams);
}

HRESULT CNuvaroPlayCtrl::SetHoldState(VARIANT_BOOL)
{
    return E_NOTIMPL;
}

HRESULT CNuvaroPlayCtrl::Reset()
{
    m_calls.clear();
    m_command.clear();
    m_state = PlayStatus::None;
    return S_OK;
}

} // namespace mediactrl
