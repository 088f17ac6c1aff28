/*
 * Paints framework windows off screen into pixel surfaces from what kp::inspect reports about
 * their element trees. PaintScreen stacks the visible windows bottom to top and calls PaintWindow
 * for each; PaintWindow lets a CPainter draw the window's background, then its elements
 * recursively, then the native child windows that supply pixels. TestCard uses the same painter
 * without a window, and SavePng turns a finished picture into a file. Surfaces hold premultiplied
 * ARGB throughout, the form cairo draws in, and only SavePng converts back. The font family, the
 * web capture callback and the image cache are shared by all painters, so the two setters affect
 * only what is painted after them.
 */
#include "kppaint/KPPainter.h"

#include "core/Utf.h"
#include "gfx/ImageCodec.h"
#include "gfx/PixelCanvas.h"
#include "kp/KPStateView.h"
#include "log/LogWriter.h"
#include "win/Path.h"
#include "win/WindowManager.h"
#include "win/WindowPixels.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace kp::paint {
namespace {

using inspect::ElementInfo;

// Callers pass __LINE__, so that the log names the place of the problem and not this helper.
void Trace(int level, int line, const std::u16string& text)
{
    logwriter::WriteLine(u"", u"KPPainter", level, u"KPPainter.cpp", line, u"Paint", text);
}

WebCapture& Capture()
{
    static WebCapture s_capture;
    return s_capture;
}

// Decoded images by path, premultiplied; an empty surface marks a path that
// does not decode (a skin image the project does not ship), drawn as a placeholder.
class CImageCache
{
public:
    // A path is loaded on its first use and the result is kept, failures included, so a file that
    // appears or changes later is not picked up. The returned pointer stays valid as the cache
    // grows, because map nodes do not move.
    const gfx::Surface* Find(const std::u16string& path)
    {
        auto it = m_images.find(path);
        if (it == m_images.end())
            it = m_images.emplace(path, Load(path)).first;
        return it->second.Empty() ? nullptr : &it->second;
    }

private:
    static gfx::Surface Load(const std::u16string& path)
    {
        // Paths arrive in Windows form and are translated before opening. A file that cannot be
        // opened gives an empty surface without a trace; only one that opens but does not decode
        // is logged.
        std::ifstream in(win::ToLinuxPath(path), std::ios::binary);
        if (!in)
            return {};
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string data = bytes.str();
        gfx::DecodedImage image;
        if (!gfx::DecodeImage(data.data(), data.size(), image)) {
            Trace(2, __LINE__, u"image does not decode, drawn as a placeholder: " + path);
            return {};
        }
        // The decoder's pixels are converted here, once per image, because cairo's ARGB32 format
        // expects colours already multiplied by their alpha.
        for (uint32_t& px : image.pixels.pixels)
            px = gfx::Premultiply(px);
        // The explicit move is needed: a member of a local is not moved by a plain return, and the
        // pixels would be copied.
        return std::move(image.pixels);
    }

    std::map<std::u16string, gfx::Surface> m_images;
};

CImageCache& Images()
{
    static CImageCache s_cache;
    return s_cache;
}

std::string& FamilySetting()
{
    static std::string s_family = kFontFamily;
    return s_family;
}

// The family to ask pango for; a missing one is traced the first time it is asked for.
const char* Family()
{
    static std::set<std::string> s_checked;
    const std::string& family = FamilySetting();
    // The insert succeeds only for a name not seen before, so the walk over the installed fonts
    // runs once per family and not for each text.
    if (s_checked.insert(family).second) {
        PangoFontFamily** families = nullptr;
        int count = 0;
        pango_font_map_list_families(pango_cairo_font_map_get_default(), &families, &count);
        bool bFound = false;
        for (int i = 0; i < count && !bFound; ++i)
            bFound = g_ascii_strcasecmp(pango_font_family_get_name(families[i]), family.c_str()) == 0;
        // Pango hands over only the array; the family objects belong to the font map and must not
        // be released.
        g_free(families);
        if (!bFound)
            Trace(2, __LINE__,
                  u"font not installed, texts drawn with the fallback font: " + core::FromUtf8(family));
    }
    // The pointer looks into the shared setting, so it must not be kept across a SetFontFamily
    // call.
    return family.c_str();
}

// A cairo view of a Surface's own buffer: nothing is copied, so the Surface must outlive this
// object and must not be resized meanwhile. The stride of width * 4 relies on rows being packed
// without padding.
struct CairoSurface
{
    explicit CairoSurface(gfx::Surface& s)
        : surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(s.pixels.data()),
                                                      CAIRO_FORMAT_ARGB32, s.width, s.height, s.width * 4))
    {
    }
    ~CairoSurface() { cairo_surface_destroy(surface); }
    cairo_surface_t* surface;
};

// Takes straight, not premultiplied, ARGB; cairo multiplies by alpha itself. 0x66FFFFFF, for
// example, becomes white at 102 / 255 = 0.4 opacity.
void SetColor(cairo_t* cr, DWORD argb)
{
    cairo_set_source_rgba(cr, ((argb >> 16) & 255) / 255.0, ((argb >> 8) & 255) / 255.0, (argb & 255) / 255.0,
                          (argb >> 24) / 255.0);
}

// How much narrower than this font draws it a text may be made to fit its box.
constexpr double kMaxNarrowing = 1.3;

enum class Align
{
    Left,
    Center,
};

// Draws one picture through one cairo context. Element rectangles come in design units relative to
// the window and are scaled to device pixels first; the drawing helpers below Element work in
// device pixels only.
class CPainter
{
public:
    // Native windows inside the window that show pixels of their own (the play
    // control's video), drawn over the element tree as Windows draws child windows.
    void NativeChildren(HWND hWnd)
    {
        RECT origin{};
        if (!GetWindowRect(hWnd, &origin))
            return;
        std::vector<HWND> children;
        // The children are collected first and painted afterwards. The callback can capture
        // nothing, so the list travels through the LPARAM.
        EnumChildWindows(
            hWnd,
            [](HWND child, LPARAM list) {
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&children));
        for (HWND child : children) {
            win::WindowPixelSource source = win::GetWindowPixelSource(child);
            RECT r{};
            if (!source || !IsWindowVisible(child) || !GetWindowRect(child, &r))
                continue;
            const int w = r.right - r.left, h = r.bottom - r.top;
            if (w <= 0 || h <= 0 || w > gfx::kMaxEdge || h > gfx::kMaxEdge)
                continue;
            gfx::Surface pixels(w, h);
            // The buffer must come back with exactly w * h pixels, since cairo will read h rows of
            // w pixels from it; any other size skips the child.
            if (!source(w, h, pixels.pixels) || pixels.pixels.size() != size_t(w) * h)
                continue;
            // Both rectangles are in screen coordinates, while the picture starts at the window's
            // top left corner.
            OffsetRect(&r, -origin.left, -origin.top);
            Pixels(pixels, r);
        }
    }

    void Text(const std::u16string& text, const RECT& r, DWORD argb, double px, Align align)
    {
        ElementInfo info;
        // Inverts FontPixels so that the text ends up exactly px pixels high in font size. With px
        // 24 and scale 1.5 this stores 12 points, and FontPixels turns 12 * 96 / 72 * 1.5 back
        // into 24.
        info.font.size = px * 72.0 / 96.0 / m_scale;
        Text(text, r, argb, info, Align(align));
    }

    CPainter(gfx::Surface& target, double scale) : m_target(target), m_surface(target), m_scale(scale)
    {
        m_cr = cairo_create(m_surface.surface);
    }
    ~CPainter() { cairo_destroy(m_cr); }

    // Paints an element and then its children over it, depth first. Child rectangles are relative
    // to the window too, so no translation is needed on the way down; the clip set here narrows
    // with each level, which keeps descendants inside their ancestors. All early returns come
    // before cairo_save, so that save and restore stay paired.
    void Element(IKPElement* element)
    {
        ElementInfo info = inspect::Describe(element);
        if (info.destroyed || info.hidden || !info.visible)
            return;
        const RECT r = Scaled(info.rectInWindow);
        if (r.right <= r.left || r.bottom <= r.top)
            return;
        if (r.right <= 0 || r.bottom <= 0 || r.left >= m_target.width || r.top >= m_target.height) {
            ++m_outside; // its children sit inside it, clipped: nothing of them shows either
            return;
        }
        cairo_save(m_cr);
        cairo_rectangle(m_cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        cairo_clip(m_cr);
        const bool bFaded = info.alpha < 255;
        // A translucent element is drawn with its children into a group and blended once at the
        // end. Applying alpha to each draw instead would let the background show through its own
        // content.
        if (bFaded)
            cairo_push_group(m_cr);
        Background(info, r);
        Content(element, info, r);
        for (auto& child : inspect::Children(element))
            Element(child);
        if (bFaded) {
            cairo_pop_group_to_source(m_cr);
            cairo_paint_with_alpha(m_cr, std::clamp<LONG>(info.alpha, 0, 255) / 255.0);
        }
        cairo_restore(m_cr);
    }

    void Fill(const RECT& r, DWORD argb)
    {
        SetColor(m_cr, argb);
        cairo_rectangle(m_cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        cairo_fill(m_cr);
    }

private:
    // Rounds the edges and not the width, so neighbours that share an edge still share it after
    // scaling. At scale 1.5 the edges 3 and 5 become 5 and 8.
    RECT Scaled(const RECT& r) const
    {
        auto s = [&](LONG v) { return LONG(std::lround(v * m_scale)); };
        return RECT{s(r.left), s(r.top), s(r.right), s(r.bottom)};
    }

    // A picture without a file: the colour the host gave for it, else a faint grey with a frame.
    void Placeholder(const RECT& r, const std::u16string& path = std::u16string())
    {
        DWORD argb = 0;
        // The host's colour is looked up by path, so callers without a path get the grey frame
        // directly.
        if (!path.empty() && GetImageColor(path, &argb)) {
            Fill(r, argb);
            return;
        }
        Fill(r, 0x40808080);
        SetColor(m_cr, 0x99808080);
        cairo_set_line_width(m_cr, 1);
        // The half pixel offset centres the one pixel line on a pixel row: from 10.5 it covers
        // exactly 10 to 11 instead of blurring over two.
        cairo_rectangle(m_cr, r.left + 0.5, r.top + 0.5, r.right - r.left - 1, r.bottom - r.top - 1);
        cairo_stroke(m_cr);
    }

    // Draws pixels scaled into r.
    void Pixels(const gfx::Surface& source, const RECT& r, double alpha = 1.0)
    {
        // Stretches to r without keeping the aspect ratio: a 200 x 100 source in a 100 x 100 box
        // is scaled by 0.5 across and 1.0 down. The source must be premultiplied.
        if (source.Empty())
            return;
        auto& mutableSource = const_cast<gfx::Surface&>(source); // cairo reads only
        CairoSurface image(mutableSource);
        cairo_save(m_cr);
        cairo_translate(m_cr, r.left, r.top);
        cairo_scale(m_cr, double(r.right - r.left) / source.width, double(r.bottom - r.top) / source.height);
        // The source has to be set after translate and scale, because cairo ties a pattern to the
        // transformation in force at that moment.
        cairo_set_source_surface(m_cr, image.surface, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(m_cr), CAIRO_FILTER_GOOD);
        cairo_paint_with_alpha(m_cr, alpha);
        cairo_restore(m_cr);
    }

    void Image(const std::u16string& path, const RECT& r)
    {
        // No path means the element has no picture and nothing is drawn; a path that yields no
        // image gets the placeholder.
        if (path.empty())
            return;
        if (const gfx::Surface* image = Images().Find(path))
            Pixels(*image, r);
        else
            Placeholder(r, path);
    }

public:
    void Background(const ElementInfo& info, const RECT& r)
    {
        if (info.background.kind == inspect::BackgroundInfo::Color)
            Fill(r, info.background.argb);
        else if (info.background.kind == inspect::BackgroundInfo::Image)
            Image(info.background.imagePath, r);
    }

private:
    // Converts points to device pixels, taking 9 points when no size is given: at scale 1.25 that
    // is 9 * 96 / 72 * 1.25 = 15 pixels.
    double FontPixels(const ElementInfo& info) const
    {
        double pt = info.font.size > 0 ? info.font.size : 9.0;
        return pt * 96.0 / 72.0 * m_scale;
    }

    // The layout measures texts with the framework's metric, not this font's: a text a
    // little wider here is narrowed into its box; only a text far too long for it is cut.
    void Text(const std::u16string& text, const RECT& r, DWORD argb, const ElementInfo& info, Align align,
              bool bUnderline = false)
    {
        if (text.empty() || r.right <= r.left)
            return;
        PangoLayout* layout = pango_cairo_create_layout(m_cr);
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, Family());
        pango_font_description_set_absolute_size(font, FontPixels(info) * PANGO_SCALE);
        if (info.font.weight >= 600)
            pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
        pango_layout_set_font_description(layout, font);
        const std::string utf8 = core::ToUtf8(text);
        pango_layout_set_text(layout, utf8.c_str(), int(utf8.size()));
        // Keeps line breaks in the text from starting new lines, so the measured height is that of
        // one line.
        pango_layout_set_single_paragraph_mode(layout, TRUE);
        if (bUnderline) {
            PangoAttrList* attrs = pango_attr_list_new();
            pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
            pango_layout_set_attributes(layout, attrs);
            pango_attr_list_unref(attrs);
        }
        const LONG boxWidth = r.right - r.left;
        int w = 0, h = 0;
        pango_layout_get_pixel_size(layout, &w, &h);
        // In a box of 100 pixels a text of 125 is squeezed by 0.8, one of 140 exceeds the limit of
        // 130 and is cut with an ellipsis, and one of 90 is drawn as it is. A squeezed text fills
        // the box, so alignment matters only in the other two cases.
        const bool bNarrow = w > boxWidth && w <= boxWidth * kMaxNarrowing;
        if (!bNarrow) {
            pango_layout_set_width(layout, boxWidth * PANGO_SCALE);
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
            pango_layout_set_alignment(layout,
                                       align == Align::Center ? PANGO_ALIGN_CENTER : PANGO_ALIGN_LEFT);
            // Measured again because the width limit can change the extent, and the vertical
            // centring below needs the final height.
            pango_layout_get_pixel_size(layout, &w, &h);
        }
        // A colour of 0 counts as not set and is drawn as opaque white.
        SetColor(m_cr, argb ? argb : 0xFFFFFFFF);
        cairo_save(m_cr);
        // Centres vertically. A text taller than the box gets a negative offset and sticks out
        // equally above and below, where the element's clip cuts it.
        cairo_translate(m_cr, r.left, r.top + (r.bottom - r.top - h) / 2.0);
        if (bNarrow)
            cairo_scale(m_cr, double(boxWidth) / w, 1.0);
        cairo_move_to(m_cr, 0, 0);
        pango_cairo_show_layout(m_cr, layout);
        cairo_restore(m_cr);
        pango_font_description_free(font);
        g_object_unref(layout);
    }

    // An unfilled slot gives an empty string, which callers use to fall back to another slot and
    // which Image draws as nothing.
    static std::u16string ImageOf(const ElementInfo& info, const char* slot)
    {
        auto it = info.images.find(slot);
        return it == info.images.end() ? std::u16string() : it->second;
    }

    void Button(const ElementInfo& info, const RECT& r)
    {
        // The checked pictures apply only to buttons with more than one state. If a checked
        // picture is missing, the normal one stands in for it.
        const bool bChecked = info.stateCount > 1 && info.checkState;
        std::u16string bk = ImageOf(info, bChecked ? "checkedBkNormal" : "bkNormal");
        if (bk.empty() && bChecked)
            bk = ImageOf(info, "bkNormal");
        Image(bk, r);
        std::u16string icon = ImageOf(info, bChecked ? "checkedIconNormal" : "iconNormal");
        if (icon.empty())
            icon = ImageOf(info, "iconNormal");
        RECT text = r;
        SIZE size{};
        const bool bSized = !icon.empty() && Util::KP::GetImageSize(icon.c_str(), &size) == S_OK &&
                            size.cx > 0 && size.cy > 0;
        // An icon of no known size takes no room in the layout: beside a caption it would cover it.
        if (bSized || (!icon.empty() && info.text.empty())) {
            // The icon is a square limited by the button's shorter edge and, when its size is
            // known, by its longer side after scaling. In a 200 x 40 button at scale 1.5, a 16 x
            // 16 icon takes min(40, 24) = 24 pixels, sits 8 below the top, and a caption starts 24
            // from the left.
            LONG side = std::min(r.right - r.left, r.bottom - r.top);
            if (bSized)
                side = std::min<LONG>(side, LONG(std::max(size.cx, size.cy) * m_scale));
            // With a caption the icon leads it, so that neither hides the other.
            LONG x = info.text.empty() ? r.left + (r.right - r.left - side) / 2 : r.left;
            LONG y = r.top + (r.bottom - r.top - side) / 2;
            Image(icon, RECT{x, y, x + side, y + side});
            if (!info.text.empty())
                text.left = x + side;
        }
        // Entry 0 of the look colours, when present, takes precedence over the element's general
        // text colour.
        auto look = info.lookTextColors.find(0);
        DWORD color = look != info.lookTextColors.end() ? look->second : info.textColor;
        Text(info.text, text, color, info, Align::Center);
    }

    // As the layout measures it: the state picture at its size, 4 pixels, the caption
    // (moved by the text offset, which may lay it over the picture).
    void CheckButton(const ElementInfo& info, const RECT& r)
    {
        std::u16string box = ImageOf(info, info.checkState ? "checkedNormal" : "normal");
        if (box.empty())
            box = ImageOf(info, "normal");
        // Starts at zero, so that without a picture the caption begins at the left edge with no
        // gap.
        SIZE size{};
        if (!box.empty())
            Util::KP::GetImageSize(box.c_str(), &size);
        const LONG bw = LONG(std::lround(size.cx * m_scale)), bh = LONG(std::lround(size.cy * m_scale));
        if (bw > 0 && bh > 0) {
            const LONG top = r.top + (r.bottom - r.top - bh) / 2;
            Image(box, RECT{r.left, top, r.left + bw, top + bh});
        }
        RECT text = r;
        // A 16 pixel picture at scale 1.25 is 20 wide and the gap is 5, so the caption starts at
        // 25. A TextOffset of -10 rounds to -13 and moves it back to 12; it can never go left of
        // the element itself.
        text.left += bw + (bw > 0 ? LONG(std::lround(4 * m_scale)) : 0);
        auto offset = info.options.find("TextOffset");
        if (offset != info.options.end())
            text.left = std::max<LONG>(r.left, text.left + LONG(std::lround(offset->second * m_scale)));
        Text(info.text, text, info.textColor, info, Align::Left);
    }

    void Slider(const ElementInfo& info, const RECT& r)
    {
        const double range = double(info.sliderMax - info.sliderMin);
        // Equal or reversed limits give 0 instead of a division by zero, and a position outside
        // the limits is held at the nearer end. Limits 0 to 200 with position 50 give 0.25.
        const double ratio =
            range > 0 ? std::clamp((info.sliderPos - info.sliderMin) / range, 0.0, 1.0) : 0.0;
        const bool bVertical = info.orientation == 0 && (r.bottom - r.top) > (r.right - r.left);
        const double thick = std::max(2.0, 2 * m_scale);
        if (bVertical) {
            // A vertical slider fills from the bottom up: at a ratio of 0.25 in a box from 0 to
            // 100 the knob sits at y = 75.
            const double x = (r.left + r.right) / 2.0, y = r.bottom - ratio * (r.bottom - r.top);
            Fill(RECT{LONG(x - thick / 2), r.top, LONG(x + thick / 2), r.bottom}, 0x66FFFFFF);
            Fill(RECT{LONG(x - thick / 2), LONG(y), LONG(x + thick / 2), r.bottom}, 0xFFFF5C38);
            SetColor(m_cr, 0xFFFFFFFF);
            cairo_arc(m_cr, x, y, 4 * m_scale, 0, 2 * M_PI);
        } else {
            const double y = (r.top + r.bottom) / 2.0, x = r.left + ratio * (r.right - r.left);
            Fill(RECT{r.left, LONG(y - thick / 2), r.right, LONG(y + thick / 2)}, 0x66FFFFFF);
            Fill(RECT{r.left, LONG(y - thick / 2), LONG(x), LONG(y + thick / 2)}, 0xFFFF5C38);
            SetColor(m_cr, 0xFFFFFFFF);
            cairo_arc(m_cr, x, y, 4 * m_scale, 0, 2 * M_PI);
        }
        // Fills the round knob, whose arc either branch has left as the current path.
        cairo_fill(m_cr);
    }

    // Lays the runs out on one line: each is drawn into what is left of the box, then measured
    // without a width limit to find where the next begins. In a 100 pixel box, runs of 40 and 30
    // leave 30 for a third of 50, which is over the narrowing limit of 39 and is cut; the loop
    // then ends, since no room is left.
    void RichText(const ElementInfo& info, const RECT& r)
    {
        RECT rest = r;
        for (const auto& run : info.runs) {
            if (rest.left >= rest.right)
                break;
            // A run without a colour of its own takes the element's, and links are underlined.
            Text(run.text, rest, run.color ? run.color : info.textColor, info, Align::Left, run.link);
            SIZE size{};
            PangoLayout* layout = pango_cairo_create_layout(m_cr);
            PangoFontDescription* font = pango_font_description_new();
            pango_font_description_set_family(font, Family());
            pango_font_description_set_absolute_size(font, FontPixels(info) * PANGO_SCALE);
            pango_layout_set_font_description(layout, font);
            const std::string utf8 = core::ToUtf8(run.text);
            pango_layout_set_text(layout, utf8.c_str(), int(utf8.size()));
            int w = 0, h = 0;
            pango_layout_get_pixel_size(layout, &w, &h);
            size.cx = w;
            pango_font_description_free(font);
            g_object_unref(layout);
            rest.left += size.cx;
        }
    }

    void Web(IKPElement* element, const ElementInfo& info, const RECT& r)
    {
        gfx::Surface page;
        // The capture is asked for the page in device pixels. Without a callback, or when it fails
        // or returns nothing, a pale box with the page's address is drawn instead.
        if (Capture() && Capture()(element, r.right - r.left, r.bottom - r.top, page) && !page.Empty()) {
            Pixels(page, r);
            return;
        }
        Fill(r, 0xFFF4F4F4);
        ElementInfo label = info;
        label.font.size = 9;
        Text(info.url.empty() ? u"about:blank" : info.url, r, 0xFF606060, label, Align::Center);
    }

    // A custom control paints itself through the framework's paint message.
    void Custom(IKPElement* element, const ElementInfo& info, const RECT& r)
    {
        const SIZE size = info.size;
        if (size.cx <= 0 || size.cy <= 0)
            return;
        // The product is taken in 64 bits, since two 32-bit edges could overflow it.
        if (size.cx > gfx::kMaxEdge || size.cy > gfx::kMaxEdge ||
            int64_t(size.cx) * size.cy > gfx::kMaxImageArea) {
            Trace(2, __LINE__, u"custom control too large to paint, skipped: " + info.name);
            Placeholder(r);
            return;
        }
        // The canvas has the control's design size, and Pixels stretches the result to the device
        // rectangle: at scale 1.5 a 100 x 40 control is painted at that size and shown at 150 x
        // 60.
        CComPtr<gfx::CPixelCanvas> canvas = gfx::CPixelCanvas::Create(size.cx, size.cy, 2);
        if (!canvas || FAILED(inspect::Paint(element, canvas)))
            return;
        // Direct2D draws reach the pixels without a draw record: the pixels are what counts.
        Pixels(canvas->Pixels(), r);
    }

    // Chooses the drawing by the element's kind. A kind not listed shows only its background and
    // children. Custom painting is an addition and not an alternative, so it goes over whatever
    // the kind has drawn.
    void Content(IKPElement* element, const ElementInfo& info, const RECT& r)
    {
        const std::string& kind = info.kind;
        if (kind == "ImageStatic" || kind == "Picture" || kind == "Gif" || kind == "Image")
            Image(info.imagePath, r);
        else if (kind == "Button")
            Button(info, r);
        else if (kind == "CheckButton")
            CheckButton(info, r);
        else if (kind == "Static" || kind == "Edit" || kind == "Combo" || kind == "MenuItem")
            Text(info.text, r, info.textColor, info, Align::Left);
        else if (kind == "RichStatic")
            RichText(info, r);
        else if (kind == "Slider")
            Slider(info, r);
        else if (kind == "WebControl" || kind == "Webkit3")
            Web(element, info, r);
        if (info.custom)
            Custom(element, info, r);
    }

public:
    int Outside() const { return m_outside; }

private:
    // m_surface wraps this buffer and m_cr draws on m_surface. The destructor body releases m_cr
    // first, before the members are destroyed.
    gfx::Surface& m_target;
    CairoSurface m_surface;
    // Counts only the topmost element of a skipped subtree, as the walk does not go below it.
    int m_outside = 0;
    double m_scale;
    cairo_t* m_cr = nullptr;
};

} // namespace

// An empty name restores the default family.
void SetFontFamily(const std::string& family)
{
    FamilySetting() = family.empty() ? std::string(kFontFamily) : family;
}

// Passing an empty callback switches capturing off, and web elements get the labelled box again.
void SetWebCapture(WebCapture capture)
{
    Capture() = std::move(capture);
}

// Returns an empty surface for a null, destroyed or invisible window and for one without a usable
// size, so callers must test for Empty.
gfx::Surface PaintWindow(IKPWnd* window)
{
    if (!window)
        return {};
    ElementInfo info = inspect::Describe(window);
    if (info.destroyed || !info.visible || (info.hwnd && !IsWindowVisible(info.hwnd)))
        return {};
    const double scale = Util::KP::DPI::GetDPIScale();
    RECT device{};
    // The native window's rectangle is already in device pixels and wins; only a window without
    // one has its size computed from design units.
    if (!info.hwnd || !GetWindowRect(info.hwnd, &device))
        device = RECT{0, 0, LONG(std::lround(info.size.cx * scale)), LONG(std::lround(info.size.cy * scale))};
    const int w = device.right - device.left, h = device.bottom - device.top;
    if (w <= 0 || h <= 0 || w > gfx::kMaxEdge || h > gfx::kMaxEdge) {
        Trace(2, __LINE__, u"window of no paintable size skipped: " + info.name);
        return {};
    }
    // Starts fully transparent, so that areas nothing paints let the windows below show through in
    // PaintScreen.
    gfx::Surface picture(w, h, 0);
    {
        // The inner block ends the painter before the picture is returned, so cairo has let go of
        // the buffer by then.
        CPainter painter(picture, scale);
        // The window's own background (a pop-up's skin picture) lies under its elements.
        painter.Background(info, RECT{0, 0, w, h});
        for (auto& child : inspect::Children(window))
            painter.Element(child);
        if (info.hwnd)
            painter.NativeChildren(info.hwnd);
        if (painter.Outside() > 0)
            Trace(0, __LINE__,
                  u"elements outside the window skipped: " +
                      core::FromUtf8(std::to_string(painter.Outside())) + u" in " + info.name);
    }
    return picture;
}

gfx::Surface TestCard(int width, int height, const std::u16string& title, const std::u16string& timecode)
{
    if (width <= 0 || height <= 0 || width > gfx::kMaxEdge || height > gfx::kMaxEdge)
        return {};
    gfx::Surface card(width, height, 0xFF101010);
    CPainter painter(card, 1.0);
    static const DWORD kBars[] = {0xFFC0C0C0, 0xFFC0C000, 0xFF00C0C0, 0xFF00C000,
                                  0xFFC000C0, 0xFFC00000, 0xFF0000C0};
    const int barsHeight = height * 3 / 5;
    // Multiplying before dividing spreads the remainder over the bars: at width 100 the edges are
    // 0, 14, 28, 42, 57, 71, 85 and 100, without gaps and ending exactly at the card's edge.
    for (int i = 0; i < 7; ++i)
        painter.Fill(RECT{width * i / 7, 0, width * (i + 1) / 7, barsHeight}, kBars[i]);
    // Title and time code keep clear of the bottom fifth, where a player's bars and tips sit.
    const double px = std::max(10.0, height / 14.0);
    // For a height of 480 the bars end at 288, the title takes 288 to 360 and the time code 360 to
    // 432.
    const LONG band = height / 5, titleTop = barsHeight;
    painter.Text(title, RECT{LONG(px), titleTop, width - LONG(px), titleTop + band / 2 + band / 4},
                 0xFFFFFFFF, px, Align::Left);
    painter.Text(timecode,
                 RECT{LONG(px), titleTop + band / 2 + band / 4, width - LONG(px), titleTop + band * 3 / 2},
                 0xFFFFD040, px, Align::Left);
    return card;
}

namespace {

// Bottom to top: the window manager keeps owned windows above their owners.
std::vector<HWND> PaintOrder()
{
    std::vector<HWND> bottomUp;
    // The system lists windows from the top down, so each is inserted at the front to reverse the
    // order.
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
        bottomUp.insert(bottomUp.begin(), h);
    return bottomUp;
}

} // namespace

gfx::Surface PaintScreen()
{
    MONITORINFO monitor{};
    POINT origin{0, 0};
    if (!GetMonitorInfoW(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &monitor))
        return {};
    const std::vector<HWND> order = PaintOrder();
    // The work area, unless a window covers the whole monitor (full screen covers the taskbar too).
    RECT area = monitor.rcWork;
    // One visible, not minimised window that reaches all four monitor edges is enough to switch to
    // the full monitor area.
    for (HWND h : order) {
        RECT r{};
        if (IsWindowVisible(h) && !IsIconic(h) && GetWindowRect(h, &r) && r.left <= monitor.rcMonitor.left &&
            r.top <= monitor.rcMonitor.top && r.right >= monitor.rcMonitor.right &&
            r.bottom >= monitor.rcMonitor.bottom)
            area = monitor.rcMonitor;
    }
    gfx::Surface screen(area.right - area.left, area.bottom - area.top, 0xFF202020);
    if (screen.Empty())
        return screen;
    CairoSurface target(screen);
    cairo_t* cr = cairo_create(target.surface);
    for (HWND h : order) {
        if (!IsWindowVisible(h) || IsIconic(h))
            continue;
        // Windows that do not belong to a framework element have nothing to describe and are left
        // out.
        CComPtr<IKPWnd> window = inspect::WindowFromHwnd(h);
        if (!window)
            continue;
        gfx::Surface picture = PaintWindow(window);
        RECT r{};
        if (picture.Empty() || !GetWindowRect(h, &r))
            continue;
        CairoSurface source(picture);
        // Window positions are screen coordinates, while the picture begins at the area's corner:
        // with an area starting at y = 40, a window at y = 140 is drawn at 100.
        cairo_set_source_surface(cr, source.surface, r.left - area.left, r.top - area.top);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    return screen;
}

bool SavePng(const gfx::Surface& picture, const std::string& path)
{
    if (picture.Empty())
        return false;
    // Works on a copy, as PNG stores straight alpha and the caller's picture has to stay
    // premultiplied.
    gfx::Surface straight = picture;
    for (uint32_t& px : straight.pixels) {
        const unsigned a = px >> 24;
        // Alpha 0 would divide by zero, and at 255 both forms are the same.
        if (a == 0 || a == 255)
            continue;
        // Divides the alpha out again, with a / 2 added for rounding: c = 64 at a = 128 gives
        // (16320 + 64) / 128 = 128. The limit of 255 catches a colour larger than its alpha, which
        // would otherwise spill into the next channel.
        auto un = [&](unsigned c) { return std::min(255u, (c * 255 + a / 2) / a); };
        px = gfx::Argb(a, un((px >> 16) & 255), un((px >> 8) & 255), un(px & 255));
    }
    std::vector<uint8_t> png;
    if (!gfx::EncodePng(straight, png))
        return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // A failed open leaves the stream in its error state and the write does nothing, so this one
    // test covers both.
    if (!out) {
        Trace(3, __LINE__, u"picture not written: " + core::FromUtf8(path));
        return false;
    }
    return true;
}

} // namespace kp::paint
