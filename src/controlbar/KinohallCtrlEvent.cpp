#include "controlbar/KinohallCtrlEvent.h"

CKinohallCtrlEvent::CKinohallCtrlEvent()
    : com::CDispEventSink<CKinohallCtrlEvent>(IidOf<_IKinohallCtrlEvents>())
{
}

CKinohallCtrlEvent::~CKinohallCtrlEvent() = default;

const com::DispTable<CKinohallCtrlEvent>& CKinohallCtrlEvent::SinkTable()
{
    using T = CKinohallCtrlEvent;
    static const com::DispTable<T> table = {
        {1, u"", &T::OnEnableChanged},
        {2, u"", &T::OnCheckChanged},
        {3, u"", &T::OnTextChanged},
        {4, u"", &T::OnValueChanged},
        {5, u"", &T::OnVisibilityChanged},
        {7, u"", &T::OnShowCtrlBar},
        {8, u"", &T::OnFullScreenChanged},
        {12, u"", &T::OnLayoutChanged},
        {22, u"", &T::OnCommandNotify},
        {23, u"", &T::OnCtrlEvent23},
        {27, u"", &T::OnShowTips},
        {13, u"", &T::OnNuvaroPlayerStartPlaySession},
        {15, u"", &T::OnNuvaroPlayerGetVInfo},
        {17, u"", &T::OnNuvaroPlayerStatus},
        {41, u"", &T::OnCtrlEvent41},
        {44, u"", &T::OnSuperResolutionDisabled},
        {45, u"", &T::OnSuperResolutionChanged, {VT_BSTR, VT_BOOL}},
    };
    return table;
}

HRESULT CKinohallCtrlEvent::DispEventAdviseCtrl(IUnknown* pSource)
{
    if (!pSource)
        return E_POINTER;
    if (IsAdvised())
        return E_FAIL;
    return DispEventAdvise(pSource);
}

HRESULT CKinohallCtrlEvent::DispEventUnadviseCtrl(IUnknown* pSource)
{
    if (!pSource)
        return E_POINTER;
    return DispEventUnadvise(pSource);
}

void CKinohallCtrlEvent::OnEnableChanged(UINT, LONG) {}
void CKinohallCtrlEvent::OnCheckChanged(UINT, LONG) {}
void CKinohallCtrlEvent::OnTextChanged(UINT, BSTR) {}
void CKinohallCtrlEvent::OnValueChanged(UINT, LONG, double) {}
void CKinohallCtrlEvent::OnVisibilityChanged(UINT, LONG) {}
void CKinohallCtrlEvent::OnShowCtrlBar(UINT) {}
void CKinohallCtrlEvent::OnFullScreenChanged(LONG) {}
void CKinohallCtrlEvent::OnLayoutChanged() {}
void CKinohallCtrlEvent::OnCommandNotify(UINT, LONG, VARIANT*) {}
void CKinohallCtrlEvent::OnCtrlEvent23(LONG) {}
void CKinohallCtrlEvent::OnShowTips(LONG, VARIANT*, VARIANT*, VARIANT*) {}
void CKinohallCtrlEvent::OnNuvaroPlayerStartPlaySession(BSTR) {}
void CKinohallCtrlEvent::OnNuvaroPlayerGetVInfo(BSTR) {}
void CKinohallCtrlEvent::OnNuvaroPlayerStatus(LONG) {}
void CKinohallCtrlEvent::OnCtrlEvent41() {}
void CKinohallCtrlEvent::OnSuperResolutionDisabled() {}
void CKinohallCtrlEvent::OnSuperResolutionChanged(BSTR, VARIANT_BOOL) {}
