// The KP framework's control and panel interfaces. Stand-in for the framework's
// imported headers: pure abstract, slot order fixed here; UI thread only.
// Setters never raise change events; only user input does (the test driver).
#pragma once

#include "kp/KPElement.h"

struct IKPButton : IKPControl
{
    STDMETHOD(SetText)(BSTR bstrText, BOOL bRedraw) = 0;
    STDMETHOD(GetText)(BSTR* pbstrText) = 0;
    STDMETHOD(SetTextColor)(DWORD argb) = 0; // caption colour of the normal look
    // nLook: 0 normal, 1 hover, 2 pressed, 3 disabled.
    STDMETHOD(SetLookTextColor)(LONG nLook, DWORD argb) = 0;
    STDMETHOD(SetFont)(IKPFont* pFont) = 0;
    // Background images of state 0 (unchecked) ...
    STDMETHOD(SetBkImageNormal)(IKPImage* pImage) = 0;
    STDMETHOD(SetBkImageHover)(IKPImage* pImage) = 0;
    STDMETHOD(SetBkImagePressed)(IKPImage* pImage) = 0;
    // ... and of state 1 (checked) of a two-state button.
    STDMETHOD(SetCheckedBkImageNormal)(IKPImage* pImage) = 0;
    STDMETHOD(SetCheckedBkImageHover)(IKPImage* pImage) = 0;
    STDMETHOD(SetCheckedBkImagePressed)(IKPImage* pImage) = 0;
    // The icon beside the caption.
    STDMETHOD(SetIconNormal)(IKPImage* pImage) = 0;
    STDMETHOD(SetIconHover)(IKPImage* pImage) = 0;
    STDMETHOD(SetIconPressed)(IKPImage* pImage) = 0;
    // 1 plain button, 2 two-state button (a click raises 290 and leaves the check state as it was).
    STDMETHOD(SetStateCount)(LONG nStates) = 0;
    STDMETHOD(SetCheckState)(LONG nState) = 0;
    STDMETHOD(GetCheckState)(LONG* pnState) = 0;
    STDMETHOD(SetCheckedToolTip)(BSTR bstrTip) = 0; // tooltip of state 1
    STDMETHOD(SetPairOptionA)(LONG a, LONG b) = 0;
    STDMETHOD(SetPairOptionB)(LONG a, LONG b) = 0;
    STDMETHOD(SetPairOptionC)(LONG a, LONG b) = 0;
    STDMETHOD(SetButtonIntOption)(LONG nValue) = 0;
};
KH_DECLARE_IID(IKPButton, "{70551436-19C4-4F25-BFC8-322D86AE1A9C}");

// A check box; items of a radio group are check buttons.
struct IKPCheckButton : IKPControl
{
    STDMETHOD(SetText)(BSTR bstrText) = 0;
    STDMETHOD(GetText)(BSTR* pbstrText) = 0;
    STDMETHOD(SetTextColor)(DWORD argb) = 0;
    STDMETHOD(SetTextOffset)(LONG nOffset) = 0;
    // Normal, hover and pressed images of the unchecked, then of the checked look.
    STDMETHOD(SetImages)
    (BSTR normal, BSTR hover, BSTR pressed, BSTR checkedNormal, BSTR checkedHover, BSTR checkedPressed) = 0;
    STDMETHOD(SetCheck)(BOOL bChecked) = 0;
    STDMETHOD(GetCheck)(BOOL* pbChecked) = 0;
};
KH_DECLARE_IID(IKPCheckButton, "{A51E769A-A00A-4164-93C4-E4042A97B3ED}");

// The caption font of a check button, on an interface of its own beside IKPCheckButton.
struct IKPCheckButtonFont : IUnknown
{
    STDMETHOD(SetFont)(IKPFont* pFont) = 0;
};
KH_DECLARE_IID(IKPCheckButtonFont, "{C2D84A19-6B3E-4F05-A7D1-9E25B0F6C348}");

// A group of check-button items (its children); one is selected. A user click on an
// item selects it and raises 640 with "name".
struct IKPRadioButtonGroup : IKPFrame
{
    STDMETHOD(GetSelectedName)(BSTR* pbstrName) = 0; // empty when none
    STDMETHOD(SetSelectedName)(BSTR bstrName) = 0;   // S_FALSE when no item has the name
};
KH_DECLARE_IID(IKPRadioButtonGroup, "{64CC7C7B-4751-4EF6-B38F-4493647115B1}");

struct IKPStatic : IKPControl
{
    STDMETHOD(SetText)(BSTR bstrText) = 0;
    STDMETHOD(GetText)(BSTR* pbstrText) = 0;
    STDMETHOD(SetTextColor)(DWORD argb) = 0;
    STDMETHOD(SetFont)(IKPFont* pFont) = 0;
    // The label's width stops growing here (auto width); 0 = no limit.
    STDMETHOD(SetTextMaxWidth)(LONG cx) = 0;
    STDMETHOD(SetTextOptionA)(BOOL bValue) = 0;
    STDMETHOD(SetTextOptionB)(BOOL bValue) = 0;
};
KH_DECLARE_IID(IKPStatic, "{CEE5ADED-CDE8-4977-AB89-F83DD988F4B2}");

// Text in runs; a link run raises KPEvent_Click with "name" = the link's name when clicked.
struct IKPRichStatic : IKPControl
{
    STDMETHOD(Clear)() = 0;
    STDMETHOD(SetText)(BSTR bstrText) = 0;
    STDMETHOD(GetText)(BSTR* pbstrText) = 0; // the plain text, then every run's text
    STDMETHOD(SetTextColor)(DWORD argb) = 0;
    STDMETHOD(AddText)(BSTR bstrText, DWORD argb, IKPFont* pFont, BSTR bstrStyle, BSTR bstrCursor) = 0;
    STDMETHOD(AddLink)
    (BSTR bstrText, IKPFont* pFont, DWORD argbNormal, DWORD argbHover, DWORD argbPressed, BSTR bstrName,
     BSTR bstrCursor) = 0;
    STDMETHOD(SetOption290)(BOOL bValue) = 0;
};
KH_DECLARE_IID(IKPRichStatic, "{84C8769A-EEBB-4304-BC37-1420E5766AE9}");

struct IKPImageStatic : IKPControl
{
    STDMETHOD(SetImage)(BSTR bstrPath) = 0;
    STDMETHOD(GetImage)(BSTR* pbstrPath) = 0;
    STDMETHOD(SetImageObject)(IKPImage* pImage) = 0;
    STDMETHOD(SetImageOption)(LONG nValue) = 0;
    STDMETHOD(SetImageFlag)(LONG nValue) = 0;
    STDMETHOD(SetImageValue)(LONG nValue) = 0;
};
KH_DECLARE_IID(IKPImageStatic, "{A280366E-B916-4930-9027-24D7F60134F3}");

// Children one after another: 0 vertical (top to bottom), 1 horizontal (left to right).
struct IKPStackPanel : IKPFrame
{
    STDMETHOD(SetOrientation)(LONG nOrientation) = 0;
    STDMETHOD(GetOrientation)(LONG* pnOrientation) = 0;
    STDMETHOD(SetChildOrder)(IKPFrame* pChild, LONG nIndex) = 0;
    STDMETHOD(SetSpacing)(LONG nSpacing) = 0;
};
KH_DECLARE_IID(IKPStackPanel, "{FCAA4CE1-0CCE-4D72-BC81-E95F3CCB86D9}");

// Children take a side in order (the "dock" of their attach parameters), the rest fills.
struct IKPDockPanel : IKPFrame
{
    // 0 left, 1 right, 2 top, 3 bottom, 4 fill (the remaining space, like "client").
    STDMETHOD(SetDock)(IKPFrame* pChild, LONG nSide) = 0;
    STDMETHOD(GetDock)(IKPFrame* pChild, LONG* pnSide) = 0;
};
KH_DECLARE_IID(IKPDockPanel, "{93154F5C-A602-4F3A-9C62-A69C4EF2393C}");

// A user drag changes the position and raises 1056 with "nPos".
struct IKPSlider : IKPControl
{
    STDMETHOD(SetRange)(LONG nMin, LONG nMax) = 0;
    STDMETHOD(GetRange)(LONG* pnMin, LONG* pnMax) = 0;
    STDMETHOD(SetPos)(LONG nPos) = 0;
    STDMETHOD(GetPos)(LONG* pnPos) = 0;
    STDMETHOD(SetValue)(LONG nValue) = 0;
    STDMETHOD(GetValue)(LONG* pnValue) = 0;
    STDMETHOD(SetThumbImage)(BSTR bstrPath) = 0;
    STDMETHOD(SetTrackImage)(BSTR bstrPath) = 0;
    STDMETHOD(SetOption292)(BOOL bValue) = 0;
    STDMETHOD(SetOption293)(BOOL bValue) = 0;
};
KH_DECLARE_IID(IKPSlider, "{99C51143-F3BB-47EC-8D7D-6156FF1C4B6F}");

struct IKPMenu;

struct IKPMenuItem : IKPFrame
{
    STDMETHOD(SetText)(BSTR bstrText, BOOL bRedraw) = 0;
    STDMETHOD(GetText)(BSTR* pbstrText) = 0;
    STDMETHOD(SetIcon)(BSTR bstrPath) = 0;
    STDMETHOD(SetIconBox)(LONG cx, LONG cy) = 0;
    STDMETHOD(SetItemFlag)(LONG nFlag) = 0;
    STDMETHOD(SetSubMenu)(IKPMenu* pSubMenu) = 0;
    STDMETHOD(SetSeparator)(BOOL bSeparator) = 0;
};
KH_DECLARE_IID(IKPMenuItem, "{5B0F4C2A-7E31-4D8B-A1F2-6C9D3E8B4A17}");

// A pop-up menu. A user choice raises KPEvent_MenuItemChosen (102) with "name" on the menu.
struct IKPMenu : IKPFrame
{
    STDMETHOD(SetOption368)(LONG nValue) = 0;
    STDMETHOD(SetMenuOption)(LONG nIndex, BOOL bValue) = 0;
    STDMETHOD(CreateItem)(IKPMenuItem** ppItem) = 0;
    STDMETHOD(AddItem)(IKPMenuItem* pItem) = 0;
    STDMETHOD(GetItemCount)(LONG* pnCount) = 0;
    STDMETHOD(SetWidth)(LONG cx) = 0;
    // Shows the menu at (x, y) in screen pixels; it stays up until chosen or dismissed.
    STDMETHOD(TrackPopupMenu)(UINT nFlags, LONG x, LONG y) = 0;
    STDMETHOD(Dismiss)() = 0;
};
KH_DECLARE_IID(IKPMenu, "{99191728-BEDC-4D94-ADB2-B530E6CA691B}");

struct IKPPicture : IKPControl
{
    STDMETHOD(SetPicture)(BSTR bstrPath) = 0;
    STDMETHOD(SetOption296)(BOOL bValue) = 0;
};
KH_DECLARE_IID(IKPPicture, "{34D624B3-A9F5-49B5-AD9F-E97907020202}");

struct IKPGifAnimation : IKPControl
{
    STDMETHOD(SetGifPath)(BSTR bstrPath) = 0;
    STDMETHOD(Play)(BOOL bPlay) = 0;
};
KH_DECLARE_IID(IKPGifAnimation, "{8F1A2B3C-4D5E-4F60-8172-93A4B5C6D7E8}");

struct IKPListCtrl : IKPControl
{
    STDMETHOD(GetItemCount)(LONG* pnCount) = 0;
};
KH_DECLARE_IID(IKPListCtrl, "{B3F779A2-9344-4F86-94F1-2145A95EE3B7}");

// Text inputs that hold the keyboard while focused (they count as pop-up controls
// for key forwarding).
struct IKPEdit : IKPControl
{
    STDMETHOD(SetText)(BSTR bstrText) = 0;
    STDMETHOD(GetText)(BSTR* pbstrText) = 0;
};
KH_DECLARE_IID(IKPEdit, "{8C396638-81AF-42CF-AC98-93E00457D256}");

struct IKPComboBox : IKPControl
{
    STDMETHOD(SetText)(BSTR bstrText) = 0;
    STDMETHOD(GetText)(BSTR* pbstrText) = 0;
};
KH_DECLARE_IID(IKPComboBox, "{74F415C7-E9E3-4DC8-9117-0B4E9174AD63}");
