// Window-manager stand-in (see WindowManager.h): message hooks on posted messages.
#pragma once

#include "com/Types.h"

// Hooks.
constexpr int WH_GETMESSAGE = 3;
constexpr int HC_ACTION = 0;
constexpr WPARAM PM_NOREMOVE = 0;
constexpr WPARAM PM_REMOVE = 1;

struct HHOOK__;
using HHOOK = HHOOK__*;
using HOOKPROC = LRESULT (*)(int, WPARAM, LPARAM);

// Message hooks: WH_GETMESSAGE procedures see every posted message as it is removed
// from the queue (wParam PM_REMOVE, lParam the MSG), before its window does.
HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
