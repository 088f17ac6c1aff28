// Helpers shared by the player's parts: the player's trace source, small element
// and geometry shortcuts and VARIANT readers. Header only; UI thread.
#pragma once

#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "module/Trace.h"
#include "toolkit/UtilKP.h"
#include "win/WindowManager.h"

#include <fmt/xchar.h>
#include <string>
#include <string_view>

namespace player_parts {

// One source name for all the parts, as the lines were recorded from the start.
inline constexpr TraceFile Trace{u"src\\cinema\\KinohallPlayer.cpp"};

// fmt with a wide pattern; the patterns here are fixed texts.
template <class... Args> inline std::u16string Fmt(std::u16string_view pattern, const Args&... args)
{
    return fmt::vformat(fmt::basic_string_view<char16_t>(pattern.data(), pattern.size()),
                        fmt::make_format_args<fmt::buffer_context<char16_t>>(args...));
}

inline std::u16string FromBstr(BSTR b)
{
    return b ? std::u16string(b, SysStringLen(b)) : std::u16string();
}

// The text of a tips request's VARIANT; anything but a string is no text.
inline std::u16string VariantText(const VARIANT* p)
{
    if (p && p->vt == VT_BSTR)
        return FromBstr(p->bstrVal);
    if (p && p->vt == (VT_BYREF | VT_VARIANT) && p->pvarVal && p->pvarVal->vt == VT_BSTR)
        return FromBstr(p->pvarVal->bstrVal);
    return {};
}

inline VARIANT ZeroI4()
{
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = 0;
    return v;
}

inline bool IsVisibleFrame(IKPFrame* p)
{
    BOOL bVisible = FALSE;
    return p && SUCCEEDED(p->GetVisible(&bVisible)) && bVisible;
}

inline bool IsHiddenFrame(IKPFrame* p)
{
    BOOL bHidden = FALSE;
    return p && SUCCEEDED(p->GetHidden(&bHidden)) && bHidden;
}

inline void Show(IKPFrame* p, int nCmdShow)
{
    if (p)
        p->ShowWindow(nCmdShow);
}

inline void SetHidden(IKPFrame* p, BOOL bHidden)
{
    if (p)
        p->SetHidden(bHidden);
}

inline void Repaint(IKPFrame* p)
{
    if (p)
        p->Invalidate(TRUE);
}

inline RECT ScreenRectOf(IKPFrame* p)
{
    return Util::KP::TryGetScreenRect(p, RECT{}).value;
}

inline RECT RectInWindowOf(IKPFrame* p)
{
    RECT rc{};
    if (p)
        p->GetRectInWindow(&rc);
    return rc;
}

inline bool PointIn(const RECT& rc, POINT pt)
{
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

inline POINT CursorPos()
{
    POINT pt{};
    GetCursorPos(&pt);
    return pt;
}

// A pop-up control holds the keyboard (an input or a combo box).
inline bool IsPopupControl(IKPElement* p)
{
    if (!p)
        return false;
    CComPtr<IUnknown> spEdit, spCombo;
    p->QueryInterface(IidOf<IKPEdit>(), reinterpret_cast<void**>(&spEdit));
    p->QueryInterface(IidOf<IKPComboBox>(), reinterpret_cast<void**>(&spCombo));
    return spEdit || spCombo;
}

inline std::u16string ErrorText(HRESULT hr)
{
    return logwriter::FormatPrintf(u"Unknown error 0x%0lX",
                                   static_cast<unsigned long>(static_cast<ULONG>(hr)));
}

// The window's own element and its native window: the element reads its handle lazily.
inline HWND HostHwndOf(IKPFrame* p)
{
    return Util::KP::TryGetHostHwnd(p, nullptr).value;
}

} // namespace player_parts
