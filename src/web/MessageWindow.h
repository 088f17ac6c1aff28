// Helpers::GUI::MessageWindow: a message-only window that carries deferred
// work (posted messages, window timers) for its owner, with its handlers in a
// MessageHandler: filtered handlers first, then the handlers of the exact id,
// each in registration order, until one leaves the message handled. The owner
// holds the object; the window dies with it. UI thread only (create and pump
// on that thread).
#pragma once

#include "com/Types.h"

#include <functional>
#include <map>
#include <vector>

namespace Helpers::GUI {

class MessageHandler
{
public:
    // (message, wParam, lParam, handled) -> result; the handler clears handled to pass the message on.
    using Handler = std::function<LRESULT(UINT, WPARAM, LPARAM, BOOL&)>;
    using Filter = std::function<bool(UINT, WPARAM, LPARAM)>;

    void AddHandler(UINT nMessage, Handler handler);
    void AddFilteredHandler(Filter filter, Handler handler);
    // True when a handler kept the message handled; *plResult gets its result.
    bool Dispatch(UINT nMessage, WPARAM wParam, LPARAM lParam, LRESULT* plResult);
    void Clear();

private:
    std::vector<std::pair<Filter, Handler>> m_filtered;
    std::map<UINT, std::vector<Handler>> m_handlers;
};

class Window
{
public:
    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void DestroyWindow();
    HWND GetHwnd() const { return m_hWnd; }
    MessageHandler& Handlers() { return m_handler; }

    static LRESULT WndProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam);

protected:
    HWND m_hWnd = nullptr;
    MessageHandler m_handler;
};

class MessageWindow : public Window
{
public:
    // Registers the class once per process and makes the window unless it
    // already has a live one; true when the window exists.
    bool Create(LPCWSTR pszName);
    bool Create() { return Create(u""); }
};

} // namespace Helpers::GUI

// The window class of every message window.
inline constexpr char16_t kMessageWindowClassName[] = u"{9A4D69C6-D57B-452c-B40D-45AA32580B1E}";
