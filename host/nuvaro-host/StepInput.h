// The user's pointer as the script steps play it: find an element in the
// cinema's windows by name, rest the pointer on it, move it over it, click it.
// The framework sees what a real mouse would give it (cursor position, hover,
// the button's key state, the message records). UI thread.
#pragma once

#include "com/ComPtr.h"
#include "kp/KP.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace host {

// The first element of that name in any window, top-level windows in order.
CComPtr<IKPElement> FindInWindows(std::u16string_view name);
// The window (its root element) that holds an element of that name.
CComPtr<IKPElement> WindowWith(std::u16string_view name);
POINT CenterOf(IKPElement* element);
// The pointer comes to rest on the element (no message of its own).
void PointAt(IKPElement* element);
// The pointer moves over the element: a mouse-move message at its centre.
void MoveOver(IKPElement* element);
// A left click at the element's centre.
void Click(IKPElement* element);
// The pointer leaves whatever it was on.
void PointAway();

// Runs the host's UI loop for so many ms of host time (a real page answers in real time).
using HostWait = std::function<void(uint64_t ms)>;
// Runs host time until done() or ms have passed; then done().
bool WaitUntil(const std::function<bool()>& done, uint64_t ms, const HostWait& wait);

} // namespace host
