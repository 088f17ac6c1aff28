/*
 * Maps numbered events of the cinema control onto virtual handlers, and guards the connection to
 * the event source. The base is given the event interface id at construction, and
 * DispEventAdviseCtrl passes through DispEventAdvise, so the null check and the already-advised
 * check both apply there. The handler bodies are empty so that an owner overrides just what it
 * needs.
 */
#include "controlbar/KinohallCtrlEvent.h"

CKinohallCtrlEvent::CKinohallCtrlEvent()
    : com::CDispEventSink<CKinohallCtrlEvent>(IidOf<_IKinohallCtrlEvents>())
{
}

CKinohallCtrlEvent::~CKinohallCtrlEvent() = default;

const com::DispTable<CKinohallCtrlEvent>& CKinohallCtrlEvent::SinkTable()
{
    using T = CKinohallCtrlEvent;
    // Built on the first call and then shared by all sinks of this class. The type list of a row
    // has to match its handler's parameters in number and order: VT_UI4, VT_I4, VT_R8 on row 4
    // stand for UINT, LONG, double. The member pointers name virtual functions, so an owner's
    // override is what gets called.
    static const com::DispTable<T> table = {
        {1, u"", &T::OnEnableChanged, {VT_UI4, VT_I4}},
        {2, u"", &T::OnCheckChanged, {VT_UI4, VT_I4}},
        {3, u"", &T::OnTextChanged, {VT_UI4, VT_BSTR}},
        {4, u"", &T::OnValueChanged, {VT_UI4, VT_I4, VT_R8}},
        {5, u"", &T::OnVisibilityChanged, {VT_UI4, VT_I4}},
        {7, u"", &T::OnShowCtrlBar, {VT_UI4}},
        {8, u"", &T::OnFullScreenChanged, {VT_I4}},
        {12, u"", &T::OnLayoutChanged},
        {22, u"", &T::OnCommandNotify, {VT_UI4, VT_I4, VT_VARIANT}},
        {23, u"", &T::OnCtrlEvent23, {VT_I4}},
        {27, u"", &T::OnShowTips, {VT_I4, VT_VARIANT, VT_VARIANT, VT_VARIANT}},
        {13, u"", &T::OnNuvaroPlayerStartPlaySession, {VT_BSTR}},
        {15, u"", &T::OnNuvaroPlayerGetVInfo, {VT_BSTR}},
        {17, u"", &T::OnNuvaroPlayerStatus, {VT_I4}},
        {41, u"", &T::OnCtrlEvent41},
        {44, u"", &T::OnSuperResolutionDisabled},
        {45, u"", &T::OnSuperResolutionChanged, {VT_BSTR, VT_BOOL}},
    };
    return table;
}

HRESULT CKinohallCtrlEvent::DispEventAdvise(IUnknown* pSource, const IID* piid)
{
    // Tested before the base is touched, so the running connection stays as it was.
    if (IsAdvised())
        return E_FAIL;
    return com::CDispEventSink<CKinohallCtrlEvent>::DispEventAdvise(pSource, piid);
}

HRESULT CKinohallCtrlEvent::DispEventAdviseCtrl(IUnknown* pSource)
{
    if (!pSource)
        return E_POINTER;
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
