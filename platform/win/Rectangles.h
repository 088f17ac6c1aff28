// Window-manager stand-in (see WindowManager.h): rectangle and point helpers.
#pragma once

#include "com/Types.h"

// Rectangles.
BOOL PtInRect(const RECT* rect, POINT pt);
BOOL IsRectEmpty(const RECT* rect);
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* out, const RECT* a, const RECT* b);
// GetWindowRect in WindowGeometry.cpp calls this once per ancestor to turn a parent-relative
// rectangle into a screen one, so dx and dy add to the present position.
BOOL OffsetRect(RECT* rect, int dx, int dy);
BOOL InflateRect(RECT* rect, int dx, int dy);
BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rect);
BOOL EqualRect(const RECT* a, const RECT* b);
