/*
 * Receives the events of a media control and routes them by number: one static table maps each
 * dispid to a handler and lists the argument types that handler takes. The handler bodies here are
 * empty, so an event has no effect at this level. The sink must be advised on a source before
 * events arrive, and it accepts one connection at a time.
 */
#include "controlbar/CtrlEvent.h"

// Ties the sink to the _ICtrlEvents interface, whose dispids are the numbers used in SinkTable.
CCtrlEvent::CCtrlEvent() : com::CDispEventSink<CCtrlEvent>(IidOf<_ICtrlEvents>()) {}

CCtrlEvent::~CCtrlEvent() = default;

HRESULT CCtrlEvent::DispEventAdvise(IUnknown* pSource, const IID* piid)
{
    // A second advise is refused before the base class is reached, so the existing connection
    // stays as it is; to change the source, the sink has to be unadvised first.
    if (IsAdvised())
        return E_FAIL;
    return com::CDispEventSink<CCtrlEvent>::DispEventAdvise(pSource, piid);
}

// Built on the first call and shared by all instances. Each row's type list must match its
// handler's parameters in number and order: row 4 lists VT_UI4, VT_I4, VT_R8 for
// OnValueChanged(UINT, LONG, double), and a row without a list belongs to a handler without
// parameters. The rows are not sorted by dispid (13 follows 37, and 16 comes after 19), so look
// through the whole table before adding a number.
const com::DispTable<CCtrlEvent>& CCtrlEvent::SinkTable()
{
    using T = CCtrlEvent;
    // Dispids 9, 10, 21, 24, 28 and 31 have no entry: the main control's sink ignores them.
    static const com::DispTable<T> table = {
        {1, u"", &T::OnEnableChanged, {VT_UI4, VT_I4}},
        {2, u"", &T::OnCheckChanged, {VT_UI4, VT_I4}},
        {3, u"", &T::OnTextChanged, {VT_UI4, VT_BSTR}},
        {4, u"", &T::OnValueChanged, {VT_UI4, VT_I4, VT_R8}},
        {5, u"", &T::OnVisibilityChanged, {VT_UI4, VT_I4}},
        {6, u"", &T::OnCtrlEvent6, {VT_UI4, VT_UI4, VT_BSTR}},
        {7, u"", &T::OnShowCtrlBar, {VT_UI4}},
        {8, u"", &T::OnFullScreenChanged, {VT_I4}},
        {11, u"", &T::OnCtrlEvent11, {VT_I4}},
        {12, u"", &T::OnLayoutChanged},
        {20, u"", &T::OnCtrlEvent20, {VT_BSTR}},
        {22, u"", &T::OnCommandNotify, {VT_UI4, VT_I4, VT_VARIANT}},
        {23, u"", &T::OnCtrlEvent23, {VT_I4}},
        {25, u"", &T::OnCtrlEvent25, {VT_UI4, VT_I4}},
        {26, u"", &T::OnCtrlEvent26, {VT_UI4, VT_I4}},
        {27, u"", &T::OnShowTips, {VT_I4, VT_VARIANT, VT_VARIANT, VT_VARIANT}},
        {29, u"", &T::OnCtrlEvent29, {VT_I4}},
        {30, u"", &T::OnCtrlEvent30, {VT_I4}},
        {32, u"", &T::OnCtrlEvent32, {VT_I4}},
        {33, u"", &T::OnCtrlEvent33, {VT_R8, VT_R8}},
        {34, u"", &T::OnCtrlEvent34},
        {35, u"", &T::OnCtrlEvent35, {VT_UI4}},
        {36, u"", &T::OnCtrlEvent36},
        {37, u"", &T::OnCtrlEvent37, {VT_I4, VT_R8, VT_R8}},
        {13, u"", &T::OnNuvaroPlayerStartPlaySession, {VT_BSTR}},
        {14, u"", &T::OnCtrlEvent14, {VT_BSTR}},
        {15, u"", &T::OnNuvaroPlayerGetVInfo, {VT_BSTR}},
        {18, u"", &T::OnCtrlEvent18},
        {19, u"", &T::OnCtrlEvent19, {VT_I4}},
        {16, u"", &T::OnCtrlEvent16, {VT_DISPATCH, VT_I4}},
        {17, u"", &T::OnNuvaroPlayerStatus, {VT_I4}},
        {38, u"", &T::OnCtrlEvent38},
        {39, u"", &T::OnCtrlEvent39, {VT_UI4}},
        {40, u"", &T::OnCtrlEvent40},
        {41, u"", &T::OnCtrlEvent41, {VT_I4, VT_BSTR}},
        {42, u"", &T::OnCtrlEvent42},
        {43, u"", &T::OnCtrlEvent43, {VT_BSTR, VT_BSTR, VT_I4}},
        {44, u"", &T::OnSuperResolutionDisabled},
        {45, u"", &T::OnSuperResolutionChanged, {VT_BSTR, VT_BOOL}},
        {46, u"", &T::OnCtrlEvent46, {VT_I4}},
        {47, u"", &T::OnCtrlEvent47, {VT_BSTR}},
        {48, u"", &T::OnCtrlEvent48, {VT_I4, VT_BSTR}},
        {49, u"", &T::OnCtrlEvent49, {VT_R4}},
    };
    return table;
}

// These empty bodies must stay defined even where nothing is done, because the table takes the
// address of each handler.
void CCtrlEvent::OnEnableChanged(UINT, LONG) {}
void CCtrlEvent::OnCheckChanged(UINT, LONG) {}
// By COM convention a BSTR argument belongs to the sender, so a handler that needs the text after
// returning has to copy it.
void CCtrlEvent::OnTextChanged(UINT, BSTR) {}
void CCtrlEvent::OnValueChanged(UINT, LONG, double) {}
void CCtrlEvent::OnVisibilityChanged(UINT, LONG) {}
void CCtrlEvent::OnCtrlEvent6(UINT, UINT, BSTR) {}
void CCtrlEvent::OnShowCtrlBar(UINT) {}
void CCtrlEvent::OnFullScreenChanged(LONG) {}
void CCtrlEvent::OnCtrlEvent11(LONG) {}
void CCtrlEvent::OnLayoutChanged() {}
void CCtrlEvent::OnCtrlEvent20(BSTR) {}
// VT_VARIANT in the table stands for a VARIANT* parameter, not a VARIANT by value; OnShowTips
// takes three of them this way.
void CCtrlEvent::OnCommandNotify(UINT, LONG, VARIANT*) {}
void CCtrlEvent::OnCtrlEvent23(LONG) {}
void CCtrlEvent::OnCtrlEvent25(UINT, LONG) {}
void CCtrlEvent::OnCtrlEvent26(UINT, LONG) {}
void CCtrlEvent::OnShowTips(LONG, VARIANT*, VARIANT*, VARIANT*) {}
void CCtrlEvent::OnCtrlEvent29(LONG) {}
void CCtrlEvent::OnCtrlEvent30(LONG) {}
void CCtrlEvent::OnCtrlEvent32(LONG) {}
void CCtrlEvent::OnCtrlEvent33(double, double) {}
void CCtrlEvent::OnCtrlEvent34() {}
void CCtrlEvent::OnCtrlEvent35(UINT) {}
void CCtrlEvent::OnCtrlEvent36() {}
void CCtrlEvent::OnCtrlEvent37(LONG, double, double) {}
void CCtrlEvent::OnNuvaroPlayerStartPlaySession(BSTR) {}
void CCtrlEvent::OnCtrlEvent14(BSTR) {}
void CCtrlEvent::OnNuvaroPlayerGetVInfo(BSTR) {}
void CCtrlEvent::OnCtrlEvent18() {}
void CCtrlEvent::OnCtrlEvent19(LONG) {}
// The IDispatch pointer is borrowed for the call under COM rules; keeping it longer takes an
// AddRef.
void CCtrlEvent::OnCtrlEvent16(IDispatch*, LONG) {}
void CCtrlEvent::OnNuvaroPlayerStatus(LONG) {}
void CCtrlEvent::OnCtrlEvent38() {}
void CCtrlEvent::OnCtrlEvent39(UINT) {}
void CCtrlEvent::OnCtrlEvent40() {}
void CCtrlEvent::OnCtrlEvent41(LONG, BSTR) {}
void CCtrlEvent::OnCtrlEvent42() {}
void CCtrlEvent::OnCtrlEvent43(BSTR, BSTR, LONG) {}
void CCtrlEvent::OnSuperResolutionDisabled() {}
// VT_BOOL arrives as a VARIANT_BOOL whose true value is -1, so compare it with VARIANT_FALSE or
// VARIANT_TRUE, not with TRUE (1).
void CCtrlEvent::OnSuperResolutionChanged(BSTR, VARIANT_BOOL) {}
void CCtrlEvent::OnCtrlEvent46(LONG) {}
void CCtrlEvent::OnCtrlEvent47(BSTR) {}
void CCtrlEvent::OnCtrlEvent48(LONG, BSTR) {}
// The one event with a VT_R4 argument, hence float; the other floating-point events use VT_R8 and
// double.
void CCtrlEvent::OnCtrlEvent49(float) {}
