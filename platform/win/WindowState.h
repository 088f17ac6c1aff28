// The window manager's own records: the window list, stacking order, focus and
// input state, hooks, monitors and the call and message logs, and the steps the
// Win32 calls share (delivery, stacking, activation, moves). Internal to the
// window-manager stand-in (WindowManager.h is its interface). The state is one
// object for the process, guarded by its recursive mutex.
#pragma once

#include "win/WindowManager.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace win::wm {

struct Window
{
    HWND h = nullptr;
    std::u16string cls, text;
    DWORD style = 0, exStyle = 0;
    HWND parent = nullptr; // child windows
    HWND owner = nullptr;  // top-level windows
    RECT rect;             // top-level: screen; child: parent's client coordinates
    RECT restoreRect;      // the rectangle before a maximise
    bool hasRestoreRect = false;
    std::map<std::u16string, HANDLE> props;
    WNDPROC proc = nullptr;
    LONG_PTR userData = 0;
    LONG id = 0;
    HICON iconBig = nullptr, iconSmall = nullptr; // WM_SETICON; not owned
    bool destroying = false;
};

struct Hook
{
    HHOOK handle;
    int id;
    HOOKPROC proc;
};

struct State
{
    std::recursive_mutex mutex;
    std::map<HWND, std::unique_ptr<Window>> windows;
    std::vector<HWND> zorder; // top-level windows, top first
    std::vector<HWND> creation;
    std::map<std::u16string, WNDCLASSEXW> classes;
    uintptr_t nextHandle = 0x10010;
    HWND foreground = nullptr, active = nullptr, focus = nullptr, capture = nullptr;
    POINT cursor;
    std::map<int, bool> keys;
    LPARAM extraInfo = 0;
    std::vector<win::MonitorConfig> monitors;
    std::vector<Hook> hooks;
    uintptr_t nextHook = 0x20010;
    std::vector<win::CallRecord> calls;
    std::vector<win::MessageRecord> messages;
    size_t pendingPosted = 0;
    // The hooks being walked by the current message, for CallNextHookEx.
    std::vector<Hook> hookChain;
};

using Lock = std::lock_guard<std::recursive_mutex>;

State& S();
std::vector<win::MonitorConfig> DefaultMonitors();
std::vector<win::MonitorConfig>& MonitorList();
Window* W(HWND h);
bool IsTop(const Window* w);
void Log(const char* fn, HWND h, std::vector<LONG_PTR> args = {}, std::u16string text = {});
std::u16string Str(LPCWSTR p);
// Saturating: the rectangles callers pass may reach the ends of the 32-bit range.
LONG Clamp32(int64_t v);
LONG Width(const RECT& r);
LONG Height(const RECT& r);
RECT Span(int x, int y, int cx, int cy);
LRESULT Deliver(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool posted);
LRESULT Send(HWND h, UINT msg, WPARAM wp = 0, LPARAM lp = 0);
LPARAM MakeLong(LONG lo, LONG hi);
// Places a top-level window. With the owner order (what Windows does unless told
// SWP_NOOWNERZORDER) the windows it owns come along just above it, and an owned
// window is never put below its owner.
void PlaceInZOrder(Window* w, HWND after, bool ownerOrder = true);
HWND RootOf(HWND h);
void Activate(HWND h);
// After the active window hides or goes away: its owner, else the next shown window.
void ActivateNext(HWND gone);
void MoveResize(Window* w, const RECT& r);
void SetVisible(Window* w, bool visible);
const win::MonitorConfig* MonitorByHandle(HMONITOR m);
HMONITOR MonitorHandle(size_t index);
size_t PrimaryIndex();
const win::MonitorConfig& PrimaryMonitor();
int64_t Distance(const RECT& r, POINT p);

} // namespace win::wm
