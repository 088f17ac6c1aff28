/*
 * Gives an object a window of its own that is never shown and routes that window's messages to
 * handlers registered as functions. Create stores the object's address in the window's user data,
 * WndProc reads it back and asks the object's MessageHandler, and whatever no handler keeps goes
 * to DefWindowProcW. DestroyWindow cuts that link before the window goes, so handlers may hold a
 * raw pointer to their owner as long as the owner destroys the window first.
 */
#include "web/MessageWindow.h"

#include "win/ModuleInfo.h"
#include "win/WindowManager.h"

namespace Helpers::GUI {
namespace {

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;

HINSTANCE ProcessModule()
{
    static HINSTANCE s_hModule = GetModuleHandleW(nullptr);
    return s_hModule;
}

void RegisterMessageWindowClass()
{
    // The static's initialiser runs once per process, so a failed registration is not tried again;
    // window creation then fails and Create returns false.
    static bool s_bRegistered = [] {
        WNDCLASSEXW wc;
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = &Window::WndProc;
        wc.hInstance = ProcessModule();
        wc.lpszClassName = kMessageWindowClassName;
        return RegisterClassExW(&wc) != 0;
    }();
    (void)s_bRegistered;
}

} // namespace

void MessageHandler::AddHandler(UINT nMessage, Handler handler)
{
    m_handlers[nMessage].push_back(std::move(handler));
}

void MessageHandler::AddFilteredHandler(Filter filter, Handler handler)
{
    m_filtered.emplace_back(std::move(filter), std::move(handler));
}

bool MessageHandler::Dispatch(UINT nMessage, WPARAM wParam, LPARAM lParam, LRESULT* plResult)
{
    for (auto& [filter, handler] : m_filtered) {
        if (!filter(nMessage, wParam, lParam))
            continue;
        // Handled starts as TRUE, so a handler that ignores the flag ends the dispatch.
        BOOL bHandled = TRUE;
        LRESULT lResult = handler(nMessage, wParam, lParam, bHandled);
        // The result is stored even when the handler passes the message on; a later handler
        // overwrites it, and WndProc uses it only when Dispatch returns true.
        if (plResult)
            *plResult = lResult;
        if (bHandled)
            return true;
    }
    auto it = m_handlers.find(nMessage);
    if (it == m_handlers.end())
        return false;
    // A copy: a handler may add handlers of the same id.
    std::vector<Handler> handlers = it->second;
    for (auto& handler : handlers) {
        BOOL bHandled = TRUE;
        LRESULT lResult = handler(nMessage, wParam, lParam, bHandled);
        if (plResult)
            *plResult = lResult;
        if (bHandled)
            return true;
    }
    return false;
}

void MessageHandler::Clear()
{
    m_filtered.clear();
    m_handlers.clear();
}

Window::~Window()
{
    DestroyWindow();
    m_handler.Clear();
}

void Window::DestroyWindow()
{
    HWND hWnd = m_hWnd;
    // Cleared before the window is destroyed, so a nested call finds no handle and does nothing.
    m_hWnd = nullptr;
    if (hWnd && IsWindow(hWnd)) {
        SetWindowLongPtrW(hWnd, GWL_USERDATA, 0); // no more messages reach this object
        ::DestroyWindow(hWnd);
    }
}

LRESULT Window::WndProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    // Null for messages that arrive while CreateWindowExW is still running and after DestroyWindow
    // has cut the link; these get default handling.
    auto* pWindow = reinterpret_cast<Window*>(GetWindowLongPtrW(hWnd, GWL_USERDATA));
    if (pWindow) {
        LRESULT lResult = 0;
        if (pWindow->m_handler.Dispatch(nMessage, wParam, lParam, &lResult))
            return lResult;
    }
    return DefWindowProcW(hWnd, nMessage, wParam, lParam);
}

bool MessageWindow::Create(LPCWSTR pszName)
{
    ProcessModule();
    // A live window is kept as it is, and a different name passed now has no effect.
    if (m_hWnd && IsWindow(m_hWnd))
        return true;
    RegisterMessageWindowClass();
    m_hWnd = CreateWindowExW(0, kMessageWindowClassName, pszName ? pszName : u"", WS_POPUP, 0, 0, 0, 0,
                             HWND_MESSAGE, nullptr, ProcessModule(), nullptr);
    if (m_hWnd)
        SetWindowLongPtrW(m_hWnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return m_hWnd != nullptr;
}

} // namespace Helpers::GUI
