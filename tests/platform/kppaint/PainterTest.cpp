// What the painter draws of a window, checked the way a person looks at it:
// colours where a background is, text pixels where a label is laid out and
// nowhere else, an image's colours in its place, nothing of hidden elements.
#include "KPTestCommon.h"
#include "core/Utf.h"
#include "gfx/ImageCodec.h"
#include "kppaint/KPPainter.h"
#include "log/LogWriter.h"
#include "support/LogSearch.h"
#include "win/Path.h"
#include "win/WindowPixels.h"

#include <filesystem>
#include <fstream>

using namespace kptest;

namespace {

// Paints windows into pixel surfaces and compares single pixels or counts of changed ones with the
// colours the element tree should give. A test makes its window with Window, fills it with Box and
// At, shows it and then paints, since a window that was never shown gives an empty surface. Most
// scenes start with a box over the whole client area, so that the colour behind a text or picture
// is known and Marked can count what differs from it. Image colours, image sizes and the font
// family are set globally by path or name, not on an element. Where a log line is expected, the
// log is cleared first.
class Painter : public KPTest
{
protected:
    void TearDown() override
    {
        // The window has to go before the base TearDown, because the fixture checks that no
        // element is left; this also covers a test that stopped at a failed ASSERT.
        if (m_wnd)
            m_wnd->Destroy();
        m_wnd.Release();
        KPTest::TearDown();
    }

    CComPtr<IKPWnd> Window(LONG w, LONG h)
    {
        // Replaces the pointer without destroying an earlier window, so a test calls this once.
        m_wnd = Make<IKPWnd>(kp::kind::Wnd());
        m_wnd->SetPosition(0, 0);
        m_wnd->SetSize(w, h);
        return m_wnd;
    }

    static CComPtr<IKPFrame> Box(IKPElement* parent, RECT r, DWORD argb)
    {
        auto box = Make<IKPFrame>(kp::kind::Frame());
        Attach(box, parent);
        // r is relative to the parent and excludes its right and bottom edges: {10, 10, 110, 60}
        // makes a box of 100 x 50.
        box->SetPosition(r.left, r.top);
        box->SetSize(r.right - r.left, r.bottom - r.top);
        // A colour of 0 means no background at all, not a black one; opaque black is 0xFF000000.
        if (argb) {
            auto color = Make<IKPColor>(kp::kind::Color());
            color->SetColor(argb);
            box->SetBackground(color);
        }
        return box;
    }

    // An element of the kind under parent, at (x, y) of it.
    template <class T> static CComPtr<T> At(IKPElement* parent, const GUID& kind, LONG x, LONG y)
    {
        auto element = Make<T>(kind);
        Attach(element, parent);
        // T need not offer positioning, so this goes through the element's IKPFrame.
        CComQIPtr<IKPFrame>(element)->SetPosition(x, y);
        return element;
    }

    // The window that TearDown destroys. Any further top-level window is for the test itself to
    // destroy.
    CComPtr<IKPWnd> m_wnd;
};

// Pixels in r that differ from the colour behind them.
int Marked(const gfx::Surface& s, RECT r, uint32_t behind)
{
    int n = 0;
    // The rectangle is clipped to the surface, so callers may pass one that runs past its edges;
    // the right and bottom edges do not count.
    for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, s.height); ++y)
        for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, s.width); ++x)
            n += s.At(x, y) != behind;
    return n;
}

TEST_F(Painter, DrawsBackgroundsTextAndNothingOfHiddenElements)
{
    auto wnd = Window(320, 200);
    Box(wnd, {0, 0, 320, 200}, 0xFF102030);
    auto red = Box(wnd, {10, 10, 110, 60}, 0xFFFF0000);
    auto hidden = Box(wnd, {200, 10, 300, 60}, 0xFF00FF00);
    hidden->SetHidden(TRUE);
    auto label = Make<IKPStatic>(kp::kind::Static());
    Attach(label, wnd);
    CComQIPtr<IKPFrame>(label)->SetPosition(10, 100);
    CComQIPtr<IKPFrame>(label)->SetSize(200, 30);
    label->SetText(CComBSTR(u"放映厅 Hall"));
    label->SetTextColor(0xFFFFFFFF);
    wnd->ShowWindow(SW_SHOW);

    gfx::Surface s = kp::paint::PaintWindow(wnd);
    ASSERT_EQ(s.width, 320);
    ASSERT_EQ(s.height, 200);
    EXPECT_EQ(s.At(50, 30), 0xFFFF0000u);
    EXPECT_EQ(s.At(250, 30), 0xFF102030u) << "a hidden element draws nothing";
    // A low threshold instead of an exact count, so that the check does not depend on the shapes
    // of the glyphs.
    EXPECT_GT(Marked(s, {10, 100, 210, 130}, 0xFF102030u), 50) << "the label's text shows";
    // The label ends at y = 130; the strip starts five pixels lower.
    EXPECT_EQ(Marked(s, {10, 135, 320, 200}, 0xFF102030u), 0) << "nothing below the label";
}

TEST_F(Painter, HiddenWindowsAndWindowsOfNoSizeDrawNothing)
{
    auto wnd = Window(100, 100);
    Box(wnd, {0, 0, 100, 100}, 0xFF0000FF);
    EXPECT_TRUE(kp::paint::PaintWindow(wnd).Empty()) << "never shown";
    wnd->ShowWindow(SW_SHOW);
    EXPECT_FALSE(kp::paint::PaintWindow(wnd).Empty());
    logwriter::ClearLines();
    // No area at all, no height, and one pixel more than the longest edge a surface may have.
    for (SIZE size : {SIZE{0, 0}, SIZE{100, 0}, SIZE{gfx::kMaxEdge + 1, 10}}) {
        wnd->SetSize(size.cx, size.cy);
        EXPECT_TRUE(kp::paint::PaintWindow(wnd).Empty()) << size.cx << " x " << size.cy;
    }
    EXPECT_TRUE(khtest::Logged(u"window of no paintable size skipped"));
}

TEST_F(Painter, ElementsOutsideTheWindowAreClippedOrSkipped)
{
    auto wnd = Window(100, 100);
    Box(wnd, {0, 0, 100, 100}, 0xFF000000);
    // The box is 60 x 60 from -40, so only 0 to 19 is visible in each direction: (5, 5) is red and
    // (25, 25) is not.
    Box(wnd, {-40, -40, 20, 20}, 0xFFFF0000);                 // its lower right corner shows
    Box(wnd, {90, 50, 400, 60}, 0xFF00FF00);                  // runs off the right edge
    Box(wnd, {100000, 100000, 100100, 100100}, 0xFF0000FF);   // nowhere near
    Box(wnd, {-100000, -100000, -99000, -99000}, 0xFF0000FF); // nor here
    wnd->ShowWindow(SW_SHOW);
    logwriter::ClearLines();
    gfx::Surface s = kp::paint::PaintWindow(wnd);
    ASSERT_EQ(s.width, 100);
    EXPECT_EQ(s.At(5, 5), 0xFFFF0000u);
    EXPECT_EQ(s.At(25, 25), 0xFF000000u);
    EXPECT_EQ(s.At(99, 55), 0xFF00FF00u);
    // Marked counts pixels that are not the given colour, so counting the full 10000 means that no
    // pixel is blue.
    EXPECT_EQ(Marked(s, {0, 0, 100, 100}, 0xFF0000FFu), 100 * 100) << "no blue anywhere";
    // Only the two boxes entirely outside are counted as skipped; the two that overlap an edge are
    // clipped and drawn.
    EXPECT_TRUE(khtest::Logged(u"elements outside the window skipped: 2"));

    // A window off the monitor leaves the screen as it was.
    wnd->SetPosition(50000, 50000);
    gfx::Surface screen = kp::paint::PaintScreen();
    ASSERT_FALSE(screen.Empty());
    // The screen is compared with its own corner pixel: no difference means one even colour,
    // without a trace of the window.
    EXPECT_EQ(Marked(screen, {0, 0, screen.width, screen.height}, screen.At(0, 0)), 0);
}

TEST_F(Painter, AFontThatIsNotInstalledIsTracedAndTheTextStillDrawn)
{
    auto wnd = Window(200, 40);
    Box(wnd, {0, 0, 200, 40}, 0xFF000000);
    auto label = Make<IKPStatic>(kp::kind::Static());
    Attach(label, wnd);
    CComQIPtr<IKPFrame>(label)->SetSize(200, 40);
    label->SetText(CComBSTR(u"放映厅 Hall"));
    label->SetTextColor(0xFFFFFFFF);
    wnd->ShowWindow(SW_SHOW);
    logwriter::ClearLines();
    // The family belongs to the painter and not to the window, so it is in force for this one
    // paint only and changed again before the checks.
    kp::paint::SetFontFamily("No Such Family Kh");
    gfx::Surface s = kp::paint::PaintWindow(wnd);
    kp::paint::SetFontFamily("");
    EXPECT_TRUE(khtest::Logged(u"font not installed, texts drawn with the fallback font: No Such Family Kh"));
    EXPECT_GT(Marked(s, {0, 0, 200, 40}, 0xFF000000u), 50) << "drawn with the fallback font";
    EXPECT_FALSE(khtest::Logged(u"font not installed, texts drawn with the fallback font: WenQuanYi"))
        << "the project's own font is installed";
}

TEST_F(Painter, ImagesShowTheirColoursAndMissingOnesAPlaceholder)
{
    const std::string dir =
        std::string(std::getenv("KH_TEST_TMP") ? std::getenv("KH_TEST_TMP") : "/tmp") + "/painter";
    std::filesystem::create_directories(dir);
    // Only 8 x 8 pixels for an element of 80 x 80: green at (40, 40) also shows that the image is
    // stretched to the element's size.
    gfx::Surface green(8, 8, 0xFF00C000);
    std::vector<uint8_t> png;
    ASSERT_TRUE(gfx::EncodePng(green, png));
    const std::string file = dir + "/green.png";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // painter opens it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());

    auto wnd = Window(200, 100);
    Box(wnd, {0, 0, 200, 100}, 0xFF000000);
    auto image = Make<IKPImageStatic>(kp::kind::ImageStatic());
    Attach(image, wnd);
    CComQIPtr<IKPFrame>(image)->SetPosition(0, 0);
    CComQIPtr<IKPFrame>(image)->SetSize(80, 80);
    image->SetImage(CComBSTR(win::ToWindowsPath(file).c_str()));
    auto missing = Make<IKPImageStatic>(kp::kind::ImageStatic());
    Attach(missing, wnd);
    CComQIPtr<IKPFrame>(missing)->SetPosition(100, 0);
    CComQIPtr<IKPFrame>(missing)->SetSize(80, 80);
    missing->SetImage(CComBSTR(u"platformres:skin\\not-shipped.png"));
    // A file that claims to be a PNG and is not one.
    const std::string broken = dir + "/broken.png";
    // The right signature followed by plain text: recognised as a PNG, the file fails only when it
    // is decoded.
    std::ofstream(broken, std::ios::binary) << "\x89PNG\r\n\x1a\n not really a picture";
    auto undecodable = Make<IKPImageStatic>(kp::kind::ImageStatic());
    Attach(undecodable, wnd);
    CComQIPtr<IKPFrame>(undecodable)->SetPosition(0, 85);
    CComQIPtr<IKPFrame>(undecodable)->SetSize(60, 15);
    undecodable->SetImage(CComBSTR(win::ToWindowsPath(broken).c_str()));
    wnd->ShowWindow(SW_SHOW);
    logwriter::ClearLines();

    gfx::Surface s = kp::paint::PaintWindow(wnd);
    EXPECT_EQ(s.At(40, 40), 0xFF00C000u);
    EXPECT_NE(s.At(140, 40), 0xFF000000u) << "a placeholder marks the missing image";
    EXPECT_NE(s.At(30, 92), 0xFF000000u) << "and the one that does not decode";
    EXPECT_EQ(s.At(30, 92), s.At(140, 40)) << "the same neutral placeholder";
    EXPECT_TRUE(
        khtest::Logged(u"image does not decode, drawn as a placeholder: " + win::ToWindowsPath(broken)));
    // Right of the missing image, which ends at x = 180, and below it, so the background must be
    // untouched.
    EXPECT_EQ(s.At(190, 90), 0xFF000000u);
}

TEST_F(Painter, AWindowsSkinAndPicturesNotShippedShowTheColourTheHostGivesThem)
{
    auto wnd = Window(200, 100);
    auto skin = Make<IKPImage>(kp::kind::Image());
    skin->SetPath(CComBSTR(u"platformres:skin\\panel.gft"));
    wnd->SetBackground(skin);
    // The colour belongs to the path and not to the element, so it can be given after the path has
    // been set.
    kp::SetImageColor(u"platformres:skin\\panel.gft", 0xFF203040);
    auto known = At<IKPImageStatic>(wnd, kp::kind::ImageStatic(), 10, 10);
    CComQIPtr<IKPFrame>(known)->SetSize(30, 30);
    known->SetImage(CComBSTR(u"platformres:skin\\dot.svg"));
    kp::SetImageColor(u"platformres:skin\\dot.svg", 0xFFFF5C38);
    wnd->ShowWindow(SW_SHOW);

    gfx::Surface s = kp::paint::PaintWindow(wnd);
    // The image covers 10 to 40 in both directions, so this point shows the window's background
    // alone.
    EXPECT_EQ(s.At(150, 80), 0xFF203040u) << "the window's own background, under its elements";
    EXPECT_EQ(s.At(10, 10), 0xFFFF5C38u) << "to its edge: no placeholder frame over a known colour";
    EXPECT_EQ(s.At(25, 25), 0xFFFF5C38u);
}

// How much the label's text changes the picture, measured against the same
// picture with the text drawn in no colour.
int64_t TextInk(IKPWnd* wnd, IKPStatic* label)
{
    // Painted once in opaque white and once with alpha 0. Whatever else is in the window is the
    // same in both pictures and cancels out.
    label->SetTextColor(0xFFFFFFFF);
    const gfx::Surface with = kp::paint::PaintWindow(wnd);
    label->SetTextColor(0x00FFFFFF);
    const gfx::Surface without = kp::paint::PaintWindow(wnd);
    // Back to white, because the caller paints again and looks for text outside the box.
    label->SetTextColor(0xFFFFFFFF);
    int64_t ink = 0;
    // Sums the differences of blue, green and red and leaves alpha out; a pixel going from black
    // to full white adds 3 x 255 = 765.
    for (size_t i = 0; i < with.pixels.size(); ++i)
        for (int shift : {0, 8, 16})
            ink += std::abs(int((with.pixels[i] >> shift) & 255) - int((without.pixels[i] >> shift) & 255));
    return ink;
}

TEST_F(Painter, ATextALittleWiderInThisFontIsNarrowedIntoItsBoxAndOnlyAFarLongerOneCut)
{
    auto wnd = Window(400, 60);
    Box(wnd, {0, 0, 400, 60}, 0xFF000000);
    auto label = At<IKPStatic>(wnd, kp::kind::Static(), 10, 10);
    CComQIPtr<IKPFrame> frame(label);
    wnd->ShowWindow(SW_SHOW);
    struct Case
    {
        const char16_t* text;
        LONG width; // of the box; the text needs about 30 pixels in this font
        bool whole;
    } const cases[] = {
        {u"100%", 200, true}, // room to spare: the measure of the others
        {u"100%", 28, true},  // the framework's metric: a little narrower than this font
        {u"100%", 12, false}, // far too narrow: cut short
    };
    // The ink of the first case, by which the later ones are judged, so the case with room to
    // spare has to stay first in the table.
    int64_t roomy = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        label->SetText(CComBSTR(c.text));
        frame->SetSize(c.width, 20);
        const int64_t ink = TextInk(wnd, label);
        if (!roomy)
            roomy = ink;
        // Whole numbers in place of fractions: with a roomy ink of 1000, a whole text needs at
        // least 700 and a cut one must stay below 600. Narrowing may lose some ink, so the limit
        // is not the full amount.
        if (c.whole)
            EXPECT_GE(ink * 10, roomy * 7) << ink << " of " << roomy;
        else
            EXPECT_LT(ink * 10, roomy * 6) << ink << " of " << roomy;
        // Nothing of it right of its box.
        const gfx::Surface s = kp::paint::PaintWindow(wnd);
        // The box starts at x = 10, so for a width of 28 the strip to the right begins at 38.
        EXPECT_EQ(Marked(s, {10 + c.width, 0, 400, 60}, 0xFF000000u), 0);
    }
}

TEST_F(Painter, ACheckButtonShowsItsPictureAtItsSizeAndTheCaptionBesideItOrOverItByItsOffset)
{
    // Size and colour are registered for the path, which gives the picture a known extent and look
    // without an image file.
    kp::SetImageSize(u"platformres:skin\\rb_normal.svg", SIZE{12, 12});
    kp::SetImageColor(u"platformres:skin\\rb_normal.svg", 0xFF707078);
    auto wnd = Window(200, 40);
    Box(wnd, {0, 0, 200, 40}, 0xFF000000);
    auto item = At<IKPCheckButton>(wnd, kp::kind::CheckButton(), 10, 10);
    CComQIPtr<IKPFrame> frame(item);
    // With automatic width the button measures itself from its picture and caption, which the
    // width check below relies on.
    frame->SetAutoWidth(TRUE);
    frame->SetAutoHeight(TRUE);
    CComBSTR picture(u"platformres:skin\\rb_normal.svg");
    // The same picture in each of the six places, so the button's state cannot change what is
    // painted.
    item->SetImages(picture, picture, picture, picture, picture, picture);
    item->SetText(CComBSTR(u"原始"));
    item->SetTextColor(0xFFFFFFFF);
    wnd->ShowWindow(SW_SHOW);
    const RECT r = InWindow(item);
    ASSERT_EQ(r.right - r.left, 12 + 4 + 24) << "the picture, 4 pixels and the caption";
    const LONG middle = (r.top + r.bottom) / 2;
    // The 12 x 12 picture sits at the left edge, centred on the middle line of the button.
    const RECT pictureRect{r.left, middle - 6, r.left + 12, middle + 6};

    gfx::Surface s = kp::paint::PaintWindow(wnd);
    EXPECT_EQ(Marked(s, pictureRect, 0xFF707078u), 0) << "the picture at its size, the caption off it";
    EXPECT_EQ(Marked(s, {r.left + 12, r.top, r.left + 16, r.bottom}, 0xFF000000u), 0) << "the gap";
    EXPECT_GT(Marked(s, {r.left + 16, r.top, r.right, r.bottom}, 0xFF000000u), 20) << "the caption";

    // A negative offset lays the caption over the picture (the settings' speed pills).
    item->SetTextOffset(-16);
    s = kp::paint::PaintWindow(wnd);
    EXPECT_GT(Marked(s, pictureRect, 0xFF707078u), 0) << "caption pixels on the picture";
    EXPECT_EQ(Marked(s, {r.left + 25, r.top, r.right, r.bottom}, 0xFF000000u), 0)
        << "nothing left at the end";
}

TEST_F(Painter, ScreenHoldsTheVisibleWindowsAtTheirPlaces)
{
    auto wnd = Window(100, 50);
    wnd->SetPosition(30, 40);
    Box(wnd, {0, 0, 100, 50}, 0xFFFFFF00);
    wnd->ShowWindow(SW_SHOW);
    gfx::Surface screen = kp::paint::PaintScreen();
    ASSERT_FALSE(screen.Empty());
    // The window covers 30 to 130 by 40 to 90 on the screen, so (60, 60) is inside it and (10, 10)
    // is not.
    EXPECT_EQ(screen.At(60, 60), 0xFFFFFF00u);
    EXPECT_NE(screen.At(10, 10), 0xFFFFFF00u);

    // A window it owns (a bar, a tip) shows over it, even after the owner comes to the top.
    auto owned = Make<IKPWnd>(kp::kind::Wnd());
    owned->SetPosition(50, 50);
    owned->SetSize(20, 20);
    Box(owned, {0, 0, 20, 20}, 0xFF00FFFF);
    owned->ShowWindow(SW_SHOW);
    HWND hOwner = nullptr, hOwned = nullptr;
    wnd->GetHostHwnd(&hOwner);
    owned->GetHostHwnd(&hOwned);
    ASSERT_TRUE(hOwner && hOwned);
    // Sets the native owner after both windows exist. An owned window stays above its owner, even
    // when the owner is raised as in the next line.
    SetWindowLongPtrW(hOwned, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(hOwner));
    BringWindowToTop(hOwner);
    // The native order is asserted before painting, so a wrong colour below points at the painter
    // and not at the window stack.
    ASSERT_EQ(GetTopWindow(nullptr), hOwned);
    ASSERT_EQ(GetWindow(hOwned, GW_HWNDNEXT), hOwner);
    screen = kp::paint::PaintScreen();
    // (60, 60) lies in the owned window, which covers 50 to 70 both ways; (100, 60) lies only in
    // the owner.
    EXPECT_EQ(screen.At(60, 60), 0xFF00FFFFu);
    EXPECT_EQ(screen.At(100, 60), 0xFFFFFF00u);
    // This window is not the one in m_wnd, so TearDown would not destroy it.
    owned->Destroy();

    const std::string out =
        std::string(std::getenv("KH_TEST_TMP") ? std::getenv("KH_TEST_TMP") : "/tmp") + "/painter-screen.png";
    EXPECT_TRUE(kp::paint::SavePng(screen, out));
    EXPECT_GT(std::filesystem::file_size(out), 100u);
}

} // namespace

namespace {

TEST_F(Painter, NativeWindowsShowTheirOwnPixelsOverTheTree)
{
    auto wnd = Window(200, 120);
    Box(wnd, {0, 0, 200, 120}, 0xFF000000);
    wnd->ShowWindow(SW_SHOW);
    HWND hWnd = nullptr;
    wnd->GetHostHwnd(&hWnd);
    ASSERT_TRUE(hWnd);
    // A child window without an element in the tree. It covers x from 20 to 180 and y from 10 to
    // 100 of the client area.
    HWND hVideo = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 20, 10, 160, 90, hWnd, nullptr,
                                  nullptr, nullptr);
    ASSERT_TRUE(hVideo);
    // The source fills the buffer with w x h pixels when the window is painted, and returns true
    // to say that it has delivered a picture.
    win::SetWindowPixelSource(hVideo, [](int w, int h, std::vector<uint32_t>& px) {
        gfx::Surface card = kp::paint::TestCard(w, h, u"v10101a 节目", u"00:42:17");
        px = std::move(card.pixels);
        return true;
    });
    gfx::Surface s = kp::paint::PaintWindow(wnd);
    // The first colour bar, the dark band with the title, and the tree's black around it.
    EXPECT_EQ(s.At(25, 20), 0xFFC0C0C0u);
    // x = 175 is within the last five columns of the child window, so this is the rightmost bar of
    // the card.
    EXPECT_EQ(s.At(175, 20), 0xFF0000C0u);
    // The card's lower band has the colour 0xFF101010; pixels that differ from it are the
    // lettering.
    EXPECT_GT(Marked(s, {20, 70, 180, 100}, 0xFF101010u), 20) << "title and time code";
    EXPECT_EQ(s.At(10, 5), 0xFF000000u);

    DestroyWindow(hVideo);
    EXPECT_FALSE(win::GetWindowPixelSource(hVideo)) << "a source goes with its window";
    // The same point that showed the first bar is black again: without the child window, the
    // tree's own box is visible.
    EXPECT_EQ(kp::paint::PaintWindow(wnd).At(25, 20), 0xFF000000u);
}

} // namespace
