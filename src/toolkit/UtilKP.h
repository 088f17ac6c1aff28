// Util::KP, Util::Core and Util::Data: the stateless helpers through which every
// layout, wrapper and custom control reaches the KP framework: creation by kind,
// lookup by name with an interface query, one-property setters, getters and
// tolerant getters. Header-only: each translation unit that uses the anchor or
// cursor helpers builds its own copy of the two name tables (identical copies).
// UI thread only.
//
// Elements are passed as plain interface pointers (a CComPtr converts); a null
// element gives E_POINTER rather than a crash. Out pointers receive one reference
// and must be empty on entry.
//
// Paths: "platformres:" and "sysres:" paths are written in the source as
// u"platformres:player_wnd\\shadow.gft", i.e. the doubled backslash of the
// literal is one backslash character in the path. Every path of the toolkit and
// the dialogs follows this rule.
#pragma once

#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "core/NRAssert.h"
#include "core/NRData.h"
#include "core/Utf.h"
#include "kp/KP.h"

#include <string>
#include <utility>
#include <vector>

namespace Util::KP {

// Source names of the helper assertions.
inline constexpr const char16_t* kUtilKPSource = u"UtilKP.h";
// Passed to NRAssert by Util::Core::CreateObject further down, so an assertion raised there names
// UtilCore.h although the function lives in this header.
inline constexpr const char16_t* kUtilCoreSource = u"UtilCore.h";

// The try-get functions of section 7 build this with {value, found}, so the order of the two
// members matters and the type must stay an aggregate. found says whether an element was passed
// in, not whether the framework call succeeded.
template <class T> struct TryGetResult
{
    T value{};
    BOOL found = FALSE;
};

// 1. Creation by kind: the kind id is both the class id and the interface id.
template <class T> bool CreateByKind(const GUID& kind, T** pp)
{
    // The assignment after this check overwrites *pp and releases nothing, which is why a holder
    // passed by address must be empty: an object still held there would lose its pointer without a
    // Release.
    if (!pp)
        return false;
    *pp = nullptr;
    // The interface is chosen by kind and not by T, so the cast compiles for a mismatched pair
    // too; each wrapper below has to pass the kind that belongs to its pointer type. A success
    // code with a null object counts as failure, so true means *pp can be used.
    // Util::Core::CreateObject is declared only later and is not the function called here.
    return SUCCEEDED(CreateObject(kind, kind, reinterpret_cast<void**>(pp))) && *pp;
}
inline bool CreateButton(IKPButton** pp)
{
    return CreateByKind(kp::kind::Button(), pp);
}
inline bool CreateFontObject(IKPFont** pp)
{
    return CreateByKind(kp::kind::Font(), pp);
}
inline bool CreateFrame(IKPFrame** pp)
{
    return CreateByKind(kp::kind::Frame(), pp);
}
inline bool CreateStackPanel(IKPStackPanel** pp)
{
    return CreateByKind(kp::kind::StackPanel(), pp);
}
inline bool CreateDockPanel(IKPDockPanel** pp)
{
    return CreateByKind(kp::kind::DockPanel(), pp);
}
inline bool CreateStatic(IKPStatic** pp)
{
    return CreateByKind(kp::kind::Static(), pp);
}
inline bool CreateImageStatic(IKPImageStatic** pp)
{
    return CreateByKind(kp::kind::ImageStatic(), pp);
}
inline bool CreateImageObject(IKPImage** pp)
{
    return CreateByKind(kp::kind::Image(), pp);
}
inline bool CreateColorObject(IKPColor** pp)
{
    return CreateByKind(kp::kind::Color(), pp);
}
inline bool CreatePopupWin(IKPPopupWin** pp)
{
    return CreateByKind(kp::kind::PopupWin(), pp);
}
// Hands back IKPNormalWindow, whereas FindWnd below asks an element for IKPWnd, so a created
// window and a looked-up one arrive as different interface types.
inline bool CreateWnd(IKPNormalWindow** pp)
{
    return CreateByKind(kp::kind::Wnd(), pp);
}
inline bool CreateListCtrl(IKPListCtrl** pp)
{
    return CreateByKind(kp::kind::ListCtrl(), pp);
}
inline bool CreateControl(IKPControl** pp)
{
    return CreateByKind(kp::kind::Control(), pp);
}
inline bool CreateMenuEx(IKPMenu** pp)
{
    return CreateByKind(kp::kind::MenuEx(), pp);
}
inline bool CreateCheckButton(IKPCheckButton** pp)
{
    return CreateByKind(kp::kind::CheckButton(), pp);
}
inline bool CreateRadioButtonGroup(IKPRadioButtonGroup** pp)
{
    return CreateByKind(kp::kind::RadioButtonGroup(), pp);
}
inline bool CreateRichStatic(IKPRichStatic** pp)
{
    return CreateByKind(kp::kind::RichStatic(), pp);
}
inline bool CreateSlider(IKPSlider** pp)
{
    return CreateByKind(kp::kind::Slider(), pp);
}
inline bool CreateGifAnimation(IKPGifAnimation** pp)
{
    return CreateByKind(kp::kind::GifAnimation(), pp);
}
inline bool CreatePicture(IKPPicture** pp)
{
    return CreateByKind(kp::kind::Picture(), pp);
}

// 3. Lookup by name: a missing argument asserts; a missing element or a failed
// query returns false quietly.
template <class T> bool FindChildElement(IKPElement* pParent, LPCWSTR pszName, T** pp)
{
    // Tested before *pp is written, so a call with a missing argument leaves the caller's pointer
    // untouched. The name is tested for null only; an empty one goes on to the framework.
    if (!pParent || !pszName || !pp) {
        NRAssert(u"FALSE", kUtilKPSource, 492);
        return false;
    }
    *pp = nullptr;
    // Owns the reference from the lookup and gives it back on every return path; the reference the
    // caller receives is the separate one made by QueryInterface.
    CComPtr<IKPElement> found;
    // A BSTR carries its length in front of the characters, so the plain string is copied into a
    // holder that lives until the function returns.
    CComBSTR name(pszName);
    if (FAILED(pParent->FindElementByName(name, &found)) || !found)
        return false;
    // An element with the right name but without interface T ends here: FindButton on an element
    // that does not offer IKPButton returns false, exactly as for an unknown name.
    return SUCCEEDED(found->QueryInterface(IidOf<T>(), reinterpret_cast<void**>(pp))) && *pp;
}
// T is deduced from pp and the interface id from T, so a further finder needs only its own pointer
// type and an IidOf for it.
inline bool FindFrame(IKPElement* pParent, LPCWSTR pszName, IKPFrame** pp)
{
    return FindChildElement(pParent, pszName, pp);
}
inline bool FindButton(IKPElement* pParent, LPCWSTR pszName, IKPButton** pp)
{
    return FindChildElement(pParent, pszName, pp);
}
inline bool FindStatic(IKPElement* pParent, LPCWSTR pszName, IKPStatic** pp)
{
    return FindChildElement(pParent, pszName, pp);
}
inline bool FindImageStatic(IKPElement* pParent, LPCWSTR pszName, IKPImageStatic** pp)
{
    return FindChildElement(pParent, pszName, pp);
}
inline bool FindCheckButton(IKPElement* pParent, LPCWSTR pszName, IKPCheckButton** pp)
{
    return FindChildElement(pParent, pszName, pp);
}
inline bool FindRadioButtonGroup(IKPElement* pParent, LPCWSTR pszName, IKPRadioButtonGroup** pp)
{
    return FindChildElement(pParent, pszName, pp);
}
inline bool FindRichStatic(IKPElement* pParent, LPCWSTR pszName, IKPRichStatic** pp)
{
    return FindChildElement(pParent, pszName, pp);
}
inline bool FindWnd(IKPElement* pParent, LPCWSTR pszName, IKPWnd** pp)
{
    return FindChildElement(pParent, pszName, pp);
}
inline bool FindSlider(IKPElement* pParent, LPCWSTR pszName, IKPSlider** pp)
{
    return FindChildElement(pParent, pszName, pp);
}
inline bool FindStackPanel(IKPElement* pParent, LPCWSTR pszName, IKPStackPanel** pp)
{
    return FindChildElement(pParent, pszName, pp);
}
inline bool FindDockPanel(IKPElement* pParent, LPCWSTR pszName, IKPDockPanel** pp)
{
    return FindChildElement(pParent, pszName, pp);
}
// Returning forms: the element or null.
inline CComPtr<IKPFrame> FindFrame(IKPElement* pParent, LPCWSTR pszName)
{
    // The bool of the search can be dropped because out starts empty and stays null when the
    // search fails; the caller tests the returned holder, which owns the reference. A missing
    // argument still asserts, as in the forms with an out pointer.
    CComPtr<IKPFrame> out;
    FindChildElement(pParent, pszName, &out);
    return out;
}
inline CComPtr<IKPStatic> FindStatic(IKPElement* pParent, LPCWSTR pszName)
{
    CComPtr<IKPStatic> out;
    FindChildElement(pParent, pszName, &out);
    return out;
}
inline CComPtr<IKPImageStatic> FindImageStatic(IKPElement* pParent, LPCWSTR pszName)
{
    CComPtr<IKPImageStatic> out;
    FindChildElement(pParent, pszName, &out);
    return out;
}

// 5. The two name tables, looked up by a linear search on the index.
struct NameEntry
{
    // LookupName hands out this very string, so an entry must live as long as names taken from it
    // are in use.
    CComBSTR name;
    int index = 0;
};
namespace {
// Built on the first call and constant afterwards. The index is the position in the list, so
// inserting a name in the middle would renumber the anchors for callers that pass numbers: 0 is
// BOTTOMLEFT, 3 is CENTER, 13 is TOPLEFT and 18 is "TOPLEFT,BOTTOMRIGHT".
inline const std::vector<NameEntry>& AnchorNameTable()
{
    static const std::vector<NameEntry> table = [] {
        static const char16_t* const names[] = {
            u"BOTTOMLEFT",       u"BOTTOMRIGHT",      u"BOTTOMLEFT,RIGHT",   u"CENTER",
            u"TOPCENTER",        u"BOTTOMCENTER",     u"LEFTCENTER",         u"RIGHTCENTER",
            u"TOPCENTER,BOTTOM", u"BOTTOMCENTER,TOP", u"TOPCENTER,RIGHT",    u"LEFTCENTER,RIGHT",
            u"RIGHTCENTER,LEFT", u"TOPLEFT",          u"TOPRIGHT",           u"TOPLEFT,RIGHT",
            u"TOPLEFT,BOTTOM",   u"TOPRIGHT,BOTTOM",  u"TOPLEFT,BOTTOMRIGHT"};
        std::vector<NameEntry> t;
        // The bound is written by hand and has to match the number of names: a larger one reads
        // past the array, a smaller one drops the last names from the table.
        for (int i = 0; i < 19; ++i)
            t.push_back({CComBSTR(names[i]), i});
        return t;
    }();
    return table;
}
// Works like the anchor table, with its own numbering: 0 is appStarting, 1 is arrow, 3 is hand and
// 13 is wait. A new name belongs at the end, together with a higher loop bound.
inline const std::vector<NameEntry>& CursorNameTable()
{
    static const std::vector<NameEntry> table = [] {
        static const char16_t* const names[] = {u"appStarting", u"arrow",  u"cross",   u"hand",     u"help",
                                                u"iBeam",       u"no",     u"sizeAll", u"sizeNESW", u"sizeNS",
                                                u"sizeNWSE",    u"sizeWE", u"upArrow", u"wait"};
        std::vector<NameEntry> t;
        for (int i = 0; i < 14; ++i)
            t.push_back({CComBSTR(names[i]), i});
        return t;
    }();
    return table;
}
// The result is borrowed from the table, not copied: a caller must neither free it nor change it,
// since later lookups in the same translation unit return the same string.
inline BSTR LookupName(const std::vector<NameEntry>& table, int index)
{
    for (const NameEntry& e : table) {
        if (e.index == index)
            return e.name;
    }
    return nullptr;
}
// The name of an anchor or cursor index; null for an index not in the table.
inline BSTR AnchorName(int index)
{
    return LookupName(AnchorNameTable(), index);
}
inline BSTR CursorName(int index)
{
    return LookupName(CursorNameTable(), index);
}
// An index outside 0 to 18 is not rejected here. AnchorName answers null, that null goes on to
// SetAnchor, and the HRESULT is whatever the framework makes of it.
inline HRESULT SetAlignment(IKPFrame* p, int nIndex)
{
    return p ? p->SetAnchor(AnchorName(nIndex)) : E_POINTER;
}
// The same rule with the cursor table, where the valid indexes are 0 to 13.
inline HRESULT SetCursor(IKPFrame* p, int nIndex)
{
    return p ? p->SetCursor(CursorName(nIndex)) : E_POINTER;
}
} // namespace

// 4. Property wrappers: one framework call each, its HRESULT unchanged.
inline HRESULT SuspendLayout(IKPFrame* p, BOOL bSuspend)
{
    // The wrappers of this section that return an HRESULT must be tested with SUCCEEDED or FAILED:
    // S_OK is zero, so using the result directly as a condition would turn success into false.
    return p ? p->SuspendLayout(bSuspend) : E_POINTER;
}
inline HRESULT SetAutoWidth(IKPFrame* p, BOOL b)
{
    return p ? p->SetAutoWidth(b) : E_POINTER;
}
inline HRESULT SetAutoHeight(IKPFrame* p, BOOL b)
{
    return p ? p->SetAutoHeight(b) : E_POINTER;
}
inline HRESULT SetSize(IKPFrame* p, SIZE sz)
{
    return p ? p->SetSize(sz.cx, sz.cy) : E_POINTER;
}
inline HRESULT SetSize(IKPFrame* p, LONG cx, LONG cy)
{
    return p ? p->SetSize(cx, cy) : E_POINTER;
}
inline HRESULT SetPos(IKPFrame* p, POINT pt)
{
    return p ? p->SetPosition(pt.x, pt.y) : E_POINTER;
}
inline HRESULT SetPos(IKPFrame* p, LONG x, LONG y)
{
    return p ? p->SetPosition(x, y) : E_POINTER;
}
inline HRESULT SetMaxSize(IKPFrame* p, SIZE sz)
{
    return p ? p->SetMaxSize(sz.cx, sz.cy) : E_POINTER;
}
inline HRESULT SetMaxSize(IKPFrame* p, LONG cx, LONG cy)
{
    return p ? p->SetMaxSize(cx, cy) : E_POINTER;
}
inline HRESULT SetMinSize(IKPFrame* p, LONG cx, LONG cy)
{
    return p ? p->SetMinSize(cx, cy) : E_POINTER;
}
inline HRESULT SetMargin(IKPFrame* p, LONG left, LONG top, LONG right, LONG bottom)
{
    return p ? p->SetMargin(left, top, right, bottom) : E_POINTER;
}
inline HRESULT SetPadding(IKPFrame* p, LONG left, LONG top, LONG right, LONG bottom)
{
    return p ? p->SetPadding(left, top, right, bottom) : E_POINTER;
}
inline HRESULT SetHidden(IKPFrame* p, BOOL bHidden)
{
    return p ? p->SetHidden(bHidden) : E_POINTER;
}
inline HRESULT SetBackground(IKPFrame* p, IKPElement* pResource)
{
    return p ? p->SetBackground(pResource) : E_POINTER;
}
inline HRESULT SetName(IKPElement* p, LPCWSTR pszName)
{
    if (!p)
        return E_POINTER;
    // The BSTR copy lives only until this function returns, so the framework must have taken what
    // it needs by then. The setters for tips, texts and image paths below follow the same pattern.
    CComBSTR name(pszName);
    return p->SetName(name);
}
inline HRESULT SetTipText(IKPFrame* p, LPCWSTR pszTip)
{
    if (!p)
        return E_POINTER;
    CComBSTR tip(pszTip);
    return p->SetToolTip(tip);
}
inline HRESULT SetCheckedToolTip(IKPButton* p, LPCWSTR pszTip)
{
    if (!p)
        return E_POINTER;
    CComBSTR tip(pszTip);
    return p->SetCheckedToolTip(tip);
}
inline HRESULT SetOrientation(IKPStackPanel* p, LONG nOrientation)
{
    return p ? p->SetOrientation(nOrientation) : E_POINTER;
}
inline HRESULT SetText(IKPStatic* p, LPCWSTR pszText)
{
    if (!p)
        return E_POINTER;
    CComBSTR text(pszText);
    return p->SetText(text);
}
inline HRESULT SetButtonText(IKPButton* p, LPCWSTR pszText)
{
    if (!p)
        return E_POINTER;
    CComBSTR text(pszText);
    return p->SetText(text, 1);
}
inline HRESULT SetTextColor(IKPStatic* p, DWORD argb)
{
    return p ? p->SetTextColor(argb) : E_POINTER;
}
// Fixes the look argument at 2, as SetButtonText fixes its second argument at 1; a caller that
// needs another value has to call IKPButton directly.
inline HRESULT SetButtonPressedTextColor(IKPButton* p, DWORD argb)
{
    return p ? p->SetLookTextColor(2, argb) : E_POINTER;
}
inline HRESULT SetFont(IKPStatic* p, IKPFont* pFont)
{
    return p ? p->SetFont(pFont) : E_POINTER;
}
inline HRESULT SetButtonFont(IKPButton* p, IKPFont* pFont)
{
    return p ? p->SetFont(pFont) : E_POINTER;
}
inline HRESULT SetNormalImage(IKPButton* p, IKPImage* pImage)
{
    return p ? p->SetBkImageNormal(pImage) : E_POINTER;
}
inline HRESULT SetHoverImage(IKPButton* p, IKPImage* pImage)
{
    return p ? p->SetBkImageHover(pImage) : E_POINTER;
}
inline HRESULT SetPressedImage(IKPButton* p, IKPImage* pImage)
{
    return p ? p->SetBkImagePressed(pImage) : E_POINTER;
}
inline HRESULT SetImagePath(IKPImage* p, LPCWSTR pszPath)
{
    if (!p)
        return E_POINTER;
    CComBSTR path(pszPath);
    return p->SetPath(path);
}
// The three resource setters answer false without an object.
inline bool SetColor(IKPColor* p, DWORD argb)
{
    // Unlike the neighbouring setters these return bool, where true is success. Changing one to
    // HRESULT would silently reverse each plain if around it, because S_OK converts to false.
    return p && SUCCEEDED(p->SetColor(argb));
}
inline bool SetFontSize(IKPFont* p, double dPoints)
{
    return p && SUCCEEDED(p->SetSize(dPoints));
}
inline bool SetFontWeight(IKPFont* p, LONG nWeight)
{
    return p && SUCCEEDED(p->SetWeight(nWeight));
}
inline HRESULT SetContainerOption(IKPFrame* p, BOOL b)
{
    return p ? p->SetContainerOption(b) : E_POINTER;
}
inline HRESULT SetTextOptionA(IKPStatic* p, BOOL b)
{
    return p ? p->SetTextOptionA(b) : E_POINTER;
}
inline HRESULT SetTextOptionB(IKPStatic* p, BOOL b)
{
    return p ? p->SetTextOptionB(b) : E_POINTER;
}
inline HRESULT SetStyleFlag(IKPWnd* p, BOOL b)
{
    return p ? p->SetStyleFlag(b) : E_POINTER;
}
inline HRESULT SetPairOptionB(IKPButton* p, LONG a, LONG b)
{
    return p ? p->SetPairOptionB(a, b) : E_POINTER;
}

// 6. Getters.
inline SIZE GetSize(IKPFrame* p)
{
    // Starts at zero, and the result of the call is not reported, so a null frame and a frame of
    // size 0 by 0 look alike. TryGetSize is the form that tells them apart.
    SIZE sz{};
    if (p)
        p->GetSize(&sz);
    return sz;
}
inline RECT GetMargin(IKPFrame* p)
{
    RECT rc{};
    if (p)
        p->GetMargin(&rc);
    return rc;
}
inline BOOL GetHidden(IKPFrame* p)
{
    BOOL b = FALSE;
    if (p)
        p->GetHidden(&b);
    return b;
}
inline HWND GetHwnd(IKPFrame* p)
{
    HWND h = nullptr;
    // A failed call may still have written to h, so it is reset; null then covers both a missing
    // frame and a failed query.
    if (p && FAILED(p->GetHwnd(&h)))
        h = nullptr;
    return h;
}

// 7. Try-get: the element's value and found, or the fallback and not found.
inline TryGetResult<HWND> TryGetHwnd(IKPFrame* p, HWND fallback)
{
    if (!p)
        return {fallback, FALSE};
    // From here on the fallback is out of play: if the call fails without writing, the answer is a
    // null handle with found TRUE. Callers that need a window therefore test the value as well as
    // the flag. The other try-get functions behave the same way with their zero values.
    HWND h = nullptr;
    p->GetHwnd(&h);
    return {h, TRUE};
}
inline TryGetResult<HWND> TryGetHostHwnd(IKPFrame* p, HWND fallback)
{
    if (!p)
        return {fallback, FALSE};
    HWND h = nullptr;
    p->GetHostHwnd(&h);
    return {h, TRUE};
}
inline TryGetResult<RECT> TryGetScreenRect(IKPFrame* p, RECT fallback)
{
    if (!p)
        return {fallback, FALSE};
    RECT rc{};
    p->GetScreenRect(&rc);
    return {rc, TRUE};
}
inline TryGetResult<SIZE> TryGetSize(IKPFrame* p, SIZE fallback = {})
{
    if (!p)
        return {fallback, FALSE};
    SIZE sz{};
    p->GetSize(&sz);
    return {sz, TRUE};
}
inline TryGetResult<BOOL> TryGetHidden(IKPFrame* p, BOOL fallback)
{
    if (!p)
        return {fallback, FALSE};
    BOOL b = FALSE;
    p->GetHidden(&b);
    return {b, TRUE};
}
// The fallback is taken by value so that it can be moved into the result. On the other path the
// text is turned into a string of its own, which outlives the local BSTR.
inline TryGetResult<std::u16string> TryGetName(IKPElement* p, std::u16string fallback)
{
    if (!p)
        return {std::move(fallback), FALSE};
    CComBSTR name;
    p->GetName(&name);
    return {name.Str(), TRUE};
}

// 8. alpha << 24 | rgb; the top byte of rgb is ignored.
constexpr DWORD MakeARGB(DWORD rgb, BYTE alpha)
{
    // The cast comes before the shift because a BYTE would be promoted to a signed int, and an
    // alpha of 0x80 or more would reach its sign bit. For example, rgb 0xFF112233 with alpha 0x80
    // gives 0x80112233: the mask drops the 0xFF first.
    return (static_cast<DWORD>(alpha) << 24) | (rgb & 0xFFFFFFu);
}

} // namespace Util::KP

namespace Util::Core {

// 2. Creation through the platform core.
inline bool CreateObject(REFCLSID kind, REFIID iid, void** ppv)
{
    // Cleared before the core is fetched, so the caller also finds null when there is no core.
    // Success is judged by the HRESULT alone, without the null check that CreateByKind adds.
    if (ppv)
        *ppv = nullptr;
    CComPtr<IPlatformCore> core;
    if (FAILED(GetPlatformCore(&core)) || !core) {
        NRAssert(u"!L\"CreateObject时Util::Core::GetCurrentCore失败.\"", Util::KP::kUtilCoreSource, 96);
        return false;
    }
    return SUCCEEDED(core->CreateObject(kind, iid, ppv));
}
// Shares its name with the Util::KP helper but takes another route: it goes through the platform
// core and asserts when that cannot be had. The namespace at the call decides which route is used.
inline bool CreateButton(IKPButton** pp)
{
    return CreateObject(kp::kind::Button(), kp::kind::Button(), reinterpret_cast<void**>(pp));
}
inline bool CreateImageStatic(IKPImageStatic** pp)
{
    return CreateObject(kp::kind::ImageStatic(), kp::kind::ImageStatic(), reinterpret_cast<void**>(pp));
}
inline bool CreateStatic(IKPStatic** pp)
{
    return CreateObject(kp::kind::Static(), kp::kind::Static(), reinterpret_cast<void**>(pp));
}

} // namespace Util::Core

namespace Util::Data {

// Gives the HRESULT itself, not a bool as the creation helpers above do, so it needs SUCCEEDED at
// the call.
inline HRESULT CreateNRData(INRData** pp)
{
    return core::CreateNRData(pp);
}

} // namespace Util::Data

// 9. A BSTR holder from UTF-8 text.
inline CComBSTR BstrFromUtf8(const char* pszUtf8)
{
    return CComBSTR(core::FromUtf8(pszUtf8 ? pszUtf8 : ""));
}

// 10. A colour object created with the holder; the seek slider draws its dots with it.
class CKPColorPtr : public CComPtr<IKPColor>
{
public:
    // Passes the address of the raw pointer in the base class, which is still null at this point.
    // If creation fails it stays null, and Draw and Setup then answer 0 without touching it; the
    // base class releases the object.
    CKPColorPtr() { Util::KP::CreateColorObject(&this->p); }

    // The returned 1 means only that there was an object to draw with; the outcome of the
    // framework call is not reported.
    int Draw(IKPCanvas* pCanvas, const RECT* pRect)
    {
        if (!this->p)
            return 0;
        this->p->Draw(pCanvas, pRect);
        return 1;
    }
    int Setup(LONG cx, LONG cy, const DWORD* pArgb)
    {
        if (!this->p)
            return 0;
        this->p->SetShapeWidth(cx);
        this->p->SetShapeHeight(cy);
        // A null pArgb sets colour 0, which in the layout of MakeARGB has alpha 0. Shape size,
        // colour and style are all written on each call, so nothing is left over from an earlier
        // Setup.
        this->p->SetColor(pArgb ? *pArgb : 0);
        this->p->SetShapeStyle(0);
        return 1;
    }
};
