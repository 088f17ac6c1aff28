// CNRNUPKPContainer: the player container, a custom control of the KP
// framework (created by class id; the module's object map holds its class,
// creatable plainly or aggregated) that carries the host's play control
// (MediaHostLib) inside the element tree. Put under a parent, it creates the
// play control, lets it make its window as a child of the parent's native
// window, keeps that window over the element, shows and hides it with the
// element and lifts it out as a topmost pop-up for full screen. It holds one
// reference to the play control until it is finally released.
// UI thread only; owned by its element tree.
#pragma once

#include "hostapi/NuvaroPlayCtrl.h"
#include "toolkit/KPCustomControl.h"

struct INRNUPKPContainer : IKPControl
{
    // QueryInterface on the hosted play control; E_POINTER before a successful bind.
    STDMETHOD(QueryHostedObject)(REFIID riid, void** ppv) = 0;
    // S_OK when nothing changes, S_FALSE without a live hosted window, E_FAIL
    // when the parent's native window cannot be found.
    STDMETHOD(SetFullScreen)(BOOL bFull) = 0;
    // Takes effect at the next bind.
    STDMETHOD(SetFrameMode)(BOOL bOn) = 0;
};
KH_DECLARE_IID(INRNUPKPContainer, "{F0AA90F4-5D2A-448C-975B-ED3800E7E2CC}");

namespace nrnupcontainer {
const CLSID& CLSID_NRNUPKPContainer();
// The library file of the play control.
constexpr const char16_t* kMediaHostLib = u"MediaHostLib";
// A new container (plain creation), asked for riid.
HRESULT CreateInstance(REFIID riid, void** ppv);
} // namespace nrnupcontainer

class CNRNUPKPContainer : public TKPCustomControl<INRNUPKPContainer>
{
public:
    CNRNUPKPContainer();
    ~CNRNUPKPContainer() override;

    static void ObjectMain(bool) {}

    // IKPElement
    STDMETHOD(SetParent)(IKPElement* pParent, INRData* pLayoutParams) override;
    STDMETHOD(Destroy)() override;
    STDMETHOD(SetMetadata)(INRData* pMetadata) override;

    // INRNUPKPContainer
    STDMETHOD(QueryHostedObject)(REFIID riid, void** ppv) override;
    STDMETHOD(SetFullScreen)(BOOL bFull) override;
    STDMETHOD(SetFrameMode)(BOOL bOn) override;

    // IKPMessageHandler
    STDMETHOD(OnMessage)
    (IKPElement* pElement, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue) override;

    // Reading aids for tests.
    HWND GetHostedHwnd() const { return m_hHosted; }
    BOOL IsFullScreenMode() const { return m_bFullScreen; }

private:
    bool _IsOwnElement(IKPElement* pElement);
    void _PlaceHostedWindow();
    void _OnVisibleChanged(const tagBaseArg* pArg);

    CComPtr<INuvaroPlayCtrl> m_spPlayCtrl;
    HWND m_hHosted = nullptr;
    BOOL m_bFullScreen = FALSE;
    BOOL m_bFrameMode = FALSE;
};
