// Read access to the KP stand-in's element state (what a painter or a test needs:
// kind, texts, colours, fonts, images, backgrounds, geometry, visibility) and the
// entry points through which user input enters the framework. Not part of the
// framework's interface to the component: only tests, the test driver and the
// demo host's renderer use it. UI thread only.
#pragma once

#include "com/ComPtr.h"
#include "kp/KPFramework.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kp::inspect {

struct FontInfo
{
    std::u16string face;
    double size = 0;
    LONG weight = 0;
};

struct BackgroundInfo
{
    enum Kind
    {
        None,
        Color,
        Image
    } kind = None;
    DWORD argb = 0;
    std::u16string imagePath;
    LONG shapeStyle = 0;
};

struct ElementInfo
{
    std::string kind; // "Frame", "Button", "Static", "Wnd", "PopupWin" ... or "Custom"
    GUID kindId{};
    std::u16string name, text, toolTip, checkedToolTip, style, anchor, cursor, caption;
    std::u16string imagePath; // image static, image object, gif, picture
    DWORD textColor = 0;
    std::map<LONG, DWORD> lookTextColors; // button caption colours by look (0 normal, 1 hover, 2 pressed)
    bool hasFont = false;
    FontInfo font;
    BackgroundInfo background;
    std::map<std::string, std::u16string>
        images; // button images by slot ("bkNormal", "checkedBkHover", "iconNormal" ...)
    BOOL hidden = FALSE, visible = FALSE, actualVisible = FALSE, enabled = TRUE;
    LONG checkState = 0, stateCount = 1, alpha = 255, orientation = 0;
    SIZE declaredSize, size, maxSize, minSize;
    POINT position;
    RECT margin, padding, layoutRect, rectInWindow, screenRect;
    BOOL autoWidth = FALSE, autoHeight = FALSE;
    LONG dock = -1; // side from the attach parameters, -1 none
    LONG textMaxWidth = 0;
    LONG sliderMin = 0, sliderMax = 0, sliderPos = 0, sliderValue = 0;
    HWND hwnd = nullptr;                     // the native window of a window element, once realised
    std::map<std::string, LONG_PTR> options; // every framework switch set, by operation name
    LONG updateDepth = 0, layoutSuspendDepth = 0;
    bool destroyed = false;
    std::u16string url;  // web elements
    bool custom = false; // the inner element of a custom control, which paints itself
    // Rich text runs in order: plain texts and links (a link's name is what a click reports).
    struct RunInfo
    {
        std::u16string text, name;
        DWORD color = 0;
        bool link = false;
    };
    std::vector<RunInfo> runs;
};

ElementInfo Describe(IKPElement* element);
std::vector<CComPtr<IKPElement>> Children(IKPElement* element);
// The element itself or its first descendant of that name (depth-first), null when none.
CComPtr<IKPElement> FindByName(IKPElement* root, std::u16string_view name);
// The window element that contains the element (itself for a window), null when none.
CComPtr<IKPWnd> WindowOf(IKPElement* element);
// The window element realised as this native window.
CComPtr<IKPWnd> WindowFromHwnd(HWND hWnd);
// Every window element that is alive, in creation order.
std::vector<CComPtr<IKPWnd>> Windows();
// The element the framework created for this object (the inner element of a custom
// control when given the control); null for objects of other origins.
bool IsFrameworkElement(IUnknown* object);
// Elements alive (created and not yet freed); a leak check for tests.
size_t LiveElementCount();

// Structural calls in the order they happened: "BeginUpdate", "EndUpdate",
// "SuspendLayout" (value 1/0), "UpdateLayout", "SetParent", "ImageGroupBegin",
// "ImageGroupEnd", "Destroy", "StopLightInLightOut" ...
struct CallRecord
{
    IKPElement* element = nullptr; // not a reference: compare, never call
    std::u16string name;           // the element's name at the time of the call
    std::string op;
    LONG_PTR value = 0;
};
const std::deque<CallRecord>& Calls();
void ClearCalls();

// Web elements: the URLs they were given and the process-wide settings.
std::vector<std::u16string> NavigationsOf(IKPElement* web);
std::u16string Setting(std::string_view name); // "CachePath", "ProxyAddr", ...
// Plays a page call with text arguments into the element's JS host sink (argument
// 0 first; see kp::web in KPWebDriver.h for typed arguments and the other events).
HRESULT CallFromPage(IKPElement* web, std::u16string_view method, const std::vector<std::u16string>& args,
                     VARIANT* result);

// A canvas that records what is drawn on it ("FillRect ...", "DrawImage ...",
// "DrawTexture ..."), for painting custom controls in tests (message 901).
CComPtr<IKPCanvas> CreateCanvas(SIZE size, LONG renderKind = 1);
std::vector<std::string> CanvasOps(IKPCanvas* canvas);
// Sends the paint message 901 with the canvas to the element (and its outer object).
HRESULT Paint(IKPElement* element, IKPCanvas* canvas);

} // namespace kp::inspect

namespace kp::input {

// Delivers a message as the framework does for user input:
//  1. PreMessage of every message listener of the element and of its window, in
//     registration order, until one consumes it (handled 1 and continue 0);
//  2. the element's handler (its outer object's IKPMessageHandler when it has one),
//     whose standard part does the control's default action (hover events 4103/4104,
//     click 4099 on button up, face event 290, selection 640, slider 1056,
//     menu choice 102, Space/Enter clicks a button);
//  3. OnMessage of the same listeners, unless consumed before.
// Returns the handled flag; *plResult gets the result value.
BOOL DeliverMessage(IKPElement* target, tagBaseArg* arg, LRESULT* plResult = nullptr);

// Which element the pointer is over, held, or which has the keyboard, per window.
// Leave (103) goes to the element the pointer leaves, enter (102) to the one it
// enters; their containers see both through their listeners, with the child as sender.
void SetHover(IKPElement* element);
CComPtr<IKPElement> Hovered();
void SetFocusElement(IKPElement* element);
CComPtr<IKPElement> FocusElement();

// The modal loops: when a modal loop has nothing left to run, it calls the idle step
// (if any); the step drives the dialog (a click, a clock advance). Without a step, or
// when the step returns false, the loop ends with result 0 so a test cannot hang.
void SetModalIdleStep(std::function<bool(IKPPopupWin* popup)> step);
int ModalDepth();

} // namespace kp::input
