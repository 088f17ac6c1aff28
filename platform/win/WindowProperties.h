// Window-manager stand-in (see WindowManager.h): properties by name on a window.
#pragma once

#include "com/Types.h"

// Properties by name.
BOOL SetPropW(HWND hWnd, LPCWSTR name, HANDLE data);
HANDLE GetPropW(HWND hWnd, LPCWSTR name);
HANDLE RemovePropW(HWND hWnd, LPCWSTR name);
