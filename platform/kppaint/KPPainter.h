// Draws what a user would see of the framework stand-in's windows: each
// window's element tree in z-order with backgrounds, images, texts, buttons,
// check states and sliders, at the window's DPI scale; custom controls paint
// themselves through the framework's paint message. Reads element state only:
// nothing here changes the tree. UI thread.
#pragma once

#include "gfx/Pixels.h"
#include "kp/KPFramework.h"

#include <functional>
#include <string>

namespace kp::paint {

// The window's tree in device pixels of its size; empty when it is hidden or has no size.
gfx::Surface PaintWindow(IKPWnd* window);

// Every visible top-level window, bottom to top (owned windows over their owner),
// over the primary monitor's work area, or the whole monitor while a window covers it.
gfx::Surface PaintScreen();

// Writes premultiplied pixels as a PNG file; false when it cannot be written.
bool SavePng(const gfx::Surface& picture, const std::string& path);

// A web element's page as its engine last rendered it, scaled into the element's
// device-pixel size; false when there is no page to show (a placeholder is drawn).
using WebCapture = std::function<bool(IKPElement* web, int width, int height, gfx::Surface& out)>;
void SetWebCapture(WebCapture capture);

// A test picture as a player shows when it has no real video: colour bars, the
// programme's title and the playback position as a time code.
gfx::Surface TestCard(int width, int height, const std::u16string& title, const std::u16string& timecode);

// The font every text is drawn with, so that Chinese text renders wherever it runs.
inline constexpr char kFontFamily[] = "WenQuanYi Micro Hei";
// Another family for the texts (empty: kFontFamily again). A family that is not
// installed is traced once and the texts are drawn with the system's fallback font.
void SetFontFamily(const std::string& family);

} // namespace kp::paint
