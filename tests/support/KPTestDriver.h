// Test driver: simulated user input on KP elements found by name, the manual
// clock and the posted-message pump. Input goes through kp::input::DeliverMessage,
// so listeners, handlers and the controls' default actions (click 4099, face 290,
// hover 4103/4104, selection 640, slider 1056 ...) run as they do for a user.
// Coordinates default to the centre of the element's screen rectangle.
// UI thread only; one driver per test is enough.
#pragma once

#include "com/ComPtr.h"
#include "kp/KP.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace khtest {

class KPTestDriver
{
public:
    KPTestDriver() = default;
    explicit KPTestDriver(IKPElement* root) : m_root(root) {}
    // Drops the modal steps this driver queued and did not run.
    ~KPTestDriver();
    KPTestDriver(const KPTestDriver&) = delete;
    KPTestDriver& operator=(const KPTestDriver&) = delete;

    // Names are looked up under the root (the root itself included), or, without a
    // root, in every live window. Null when not found.
    void SetRoot(IKPElement* root) { m_root = root; }
    CComPtr<IKPElement> Find(std::u16string_view name) const;
    template <class T> CComPtr<T> FindAs(std::u16string_view name) const
    {
        CComPtr<T> out;
        if (auto e = Find(name))
            e->QueryInterface(&out);
        return out;
    }

    // Pointer. Each returns false when the element is missing. (x, y) are screen pixels;
    // the overloads without them use the element's centre.
    bool Enter(IKPElement* element);
    bool Leave(IKPElement* element);
    bool Move(IKPElement* element);
    bool Move(IKPElement* element, LONG x, LONG y);
    bool ButtonDown(IKPElement* element);
    bool ButtonDown(IKPElement* element, LONG x, LONG y);
    bool ButtonUp(IKPElement* element);
    bool ButtonUp(IKPElement* element, LONG x, LONG y);
    // Enter (when not hovered), down, up: a click as a user makes it.
    bool Click(IKPElement* element);
    bool DoubleClick(IKPElement* element);
    bool Wheel(IKPElement* element, LONG delta, LONG keyFlags = 0);
    // Button down at the start, moves in steps, button up at the end (screen pixels).
    bool Drag(IKPElement* element, LONG fromX, LONG fromY, LONG toX, LONG toY, int steps = 4);
    // The framework's drag messages: 1607 at the start, then 1603 per step with the
    // gesture flags 1 (begin), 2 (update) and 4 (end); words as in KPMessages.h.
    bool GestureDrag(IKPElement* element, LONG fromX, LONG fromY, LONG toX, LONG toY, int steps = 4);
    // Keys go to the element (203/202) and to its window (201).
    bool KeyDown(IKPElement* element, LONG vk, LONG flags = 0);
    bool KeyUp(IKPElement* element, LONG vk, LONG flags = 0);
    bool Key(IKPElement* element, LONG vk);
    // Any message with words 1..n as given; returns whether it was handled.
    BOOL Send(IKPElement* element, UINT message, std::initializer_list<LONG> words = {},
              LRESULT* result = nullptr);

    // The same by name.
    bool Enter(std::u16string_view name) { return Enter(Find(name)); }
    bool Leave(std::u16string_view name) { return Leave(Find(name)); }
    bool Move(std::u16string_view name) { return Move(Find(name)); }
    bool ButtonDown(std::u16string_view name) { return ButtonDown(Find(name)); }
    bool ButtonUp(std::u16string_view name) { return ButtonUp(Find(name)); }
    bool Click(std::u16string_view name) { return Click(Find(name)); }
    bool DoubleClick(std::u16string_view name) { return DoubleClick(Find(name)); }
    bool Wheel(std::u16string_view name, LONG delta, LONG keyFlags = 0)
    {
        return Wheel(Find(name), delta, keyFlags);
    }
    bool KeyDown(std::u16string_view name, LONG vk) { return KeyDown(Find(name), vk); }
    bool KeyUp(std::u16string_view name, LONG vk) { return KeyUp(Find(name), vk); }
    bool Key(std::u16string_view name, LONG vk) { return Key(Find(name), vk); }

    // Windows: the user's close request (system close box) and system commands.
    bool CloseWindow(IKPElement* window);
    bool SysCommand(IKPElement* window, LONG code);

    // Runs this step when a modal loop goes idle (FIFO); the loop ends with result 0
    // when no step is left.
    void OnModal(std::function<void()> step);

    // Time and the UI loop.
    static void AdvanceClock(uint64_t ms);
    // Runs posted tasks and messages until none is left; returns how many ran.
    static size_t PumpMessages();

    static POINT CenterOf(IKPElement* element);

private:
    IKPElement* m_root = nullptr;
};

} // namespace khtest
