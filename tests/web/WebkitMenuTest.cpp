// The legacy frame's context menu, built from the control's event and chosen
// from as a user does, the property sheets it opens, and the full-screen
// window the control moves into and back out of.
#include "web/WebkitBrowserFixture.h"

#include "support/KPTestDriver.h"
#include "web/WebkitContextMenu.h"
#include "web/WebkitPropertyPages.h"

namespace webkittest {
namespace {

// The property pages are built straight from a URL, with no control or window. ControlTexts
// returns the texts keyed by dialog control id, so the numbers in brackets below are those ids.
TEST(WebkitPropertyPagesTest, LinkAndImageTexts)
{
    // The date is an argument, so the expected text does not depend on the day the test runs.
    auto link = CLinkPropertyPage(u"http://www.example.com/").ControlTexts(u"2024/01/02");
    EXPECT_EQ(u"Chrome HTML Document", link[432]);
    EXPECT_EQ(u"HyperText Transfer Protocol", link[431]);
    auto ftp = CLinkPropertyPage(u"ftp://host/files/a.zip").ControlTexts(u"");
    // The scheme decides the protocol text. For the zip address, the part after the last slash
    // gives the name "a.zip" and its extension gives the type "ZIP 文件".
    EXPECT_EQ(u"FTP 协议", ftp[431]);
    EXPECT_EQ(u"ZIP 文件", ftp[432]);
    EXPECT_EQ(u"a.zip", ftp[430]);
    // With no URL there is no extension to put in front, which leaves the bare word for a file.
    EXPECT_EQ(u"文件", CLinkPropertyPage(u"").ControlTexts(u"")[432]);
    auto image = CImagePropertyPage(u"https://i.test/p/cat.png").ControlTexts(u"2024/01/02");
    EXPECT_EQ(u"cat.png", image[420]);
    EXPECT_EQ(u"PNG 图像", image[422]);
    EXPECT_EQ(u"2024/01/02", image[426]);
}

// Helpers for acting as the user: RightClick raises the control's event, Items reads the resulting
// menu as one line of text, and Choose clicks an entry by its name. They look the menu up afresh
// through ShownMenu on each call, so no test holds on to a menu that has closed.
class WebkitMenuTest : public WebkitBrowserTest
{
protected:
    // The context menu while it is open, or null.
    CComPtr<IKPElement> ShownMenu()
    {
        // A non-null element is not proof of an open menu. It may be destroyed, have no window or
        // have a hidden one, and those cases count as closed too.
        CComPtr<IKPElement> menu(m_browser->GetContextMenu());
        if (!menu)
            return nullptr;
        auto info = kp::inspect::Describe(menu);
        if (info.destroyed || !info.hwnd || !IsWindowVisible(info.hwnd))
            return nullptr;
        return menu;
    }
    // The shown menu's items: "name" ("name(off)" when disabled, "-" for a separator).
    std::string Items()
    {
        // Each item is followed by a space, so the expected strings in the tests end with one.
        // With no menu open the result is empty.
        std::string text;
        if (auto menu = ShownMenu())
            for (auto& item : kp::inspect::Children(menu)) {
                auto info = kp::inspect::Describe(item);
                text +=
                    info.name.empty() ? std::string("-") : Narrow(info.name) + (info.enabled ? "" : "(off)");
                text += " ";
            }
        return text;
    }
    // Sends the five values the control reports for a right click. An open menu is dismissed
    // first, so that what Items reads afterwards belongs to this click.
    void RightClick(LONG typeFlags, LONG editFlags, LONG media, const char16_t* link, const char16_t* source)
    {
        // The cast to IUnknown makes the smart pointer query the element for its menu interface,
        // which has the Dismiss method.
        if (auto menu = ShownMenu())
            CComQIPtr<IKPMenu>
            {
                static_cast<IUnknown*>(menu.p)
                } -> Dismiss();
        Fire(legacy::ContextMenu, {{u"typeFlags", typeFlags},
                                   {u"editStateFlags", editFlags},
                                   {u"mediaStateType", media},
                                   {u"linkUrl", link},
                                   {u"sourceUrl", source}});
    }
    // Returns false when no menu is open or it has no item of that name. Otherwise the result is
    // what the driver reports for the click, which does not prove that a command ran, so callers
    // check the effect separately.
    bool Choose(std::u16string_view name)
    {
        CComPtr<IKPElement> menu = ShownMenu();
        if (!menu)
            return false;
        CComPtr<IKPElement> item = kp::inspect::FindByName(menu, name);
        khtest::KPTestDriver driver;
        return item && driver.Click(item);
    }
};

// With 0x20 set the edit items appear, also when 0x10 is set beside it (0x30); 0x10 alone gives
// just Copy. Without either, the page items appear, followed by at most one URL item. For 0x0C
// that is ImageUrl with media 0 and LinkUrl with media 1. A blank link or an empty image source
// adds nothing.
TEST_F(WebkitMenuTest, ItemsFollowWhatWasRightClicked)
{
    struct Case
    {
        // editFlags decides which edit items are enabled: 0x40 leaves SelectAll on and the other
        // three off, 0x1C does the reverse, and 0 turns all four off.
        LONG typeFlags, editFlags, media;
        const char16_t* link;
        const char16_t* source;
        const char* items;
    } cases[] = {
        {0x20, 0x40, 0, u"", u"", "Cut(off) Copy(off) Paste(off) SelectAll "},
        {0x20, 0x1C, 0, u"", u"", "Cut Copy Paste SelectAll(off) "},
        {0x10, 0, 0, u"", u"", "Copy "},
        {0x30, 0, 0, u"", u"", "Cut(off) Copy(off) Paste(off) SelectAll(off) "},
        {0x00, 0, 0, u"", u"", "Reload - PageSource CleanCache - PageInfo "},
        {0x04, 0, 0, u"about:blank", u"", "Reload - PageSource CleanCache - PageInfo "},
        {0x04, 0, 0, u"https://l.test/x.html", u"", "Reload - PageSource CleanCache - PageInfo LinkUrl "},
        {0x0C, 0, 0, u"https://l.test/", u"https://i.test/c.png",
         "Reload - PageSource CleanCache - PageInfo ImageUrl "},
        {0x0C, 0, 1, u"https://l.test/", u"https://i.test/c.png",
         "Reload - PageSource CleanCache - PageInfo LinkUrl "},
        {0x08, 0, 0, u"", u"", "Reload - PageSource CleanCache - PageInfo "},
    };
    // The rows share one browser, and each right click replaces the menu of the row before.
    for (const auto& c : cases) {
        RightClick(c.typeFlags, c.editFlags, c.media, c.link, c.source);
        EXPECT_EQ(c.items, Items()) << c.typeFlags << " " << Narrow(c.link);
    }
    // The menu of the last row is still open here.
    auto menu = kp::inspect::Describe(ShownMenu());
    EXPECT_EQ(130, menu.options["Option368"]);
    // The plain arrow while the menu is up, not the busy one.
    EXPECT_EQ(u"arrow", kp::inspect::Describe(Web()).cursor);
}

// Reload and CleanCache have counters of their own in the control's state, while PageSource and
// Paste arrive as named menu commands, in the order they were chosen.
TEST_F(WebkitMenuTest, ChosenItemsReachTheControl)
{
    m_browser->OpenUrl(kPage);
    RightClick(0, 0, 0, u"", u"");
    ASSERT_TRUE(Choose(u"Reload"));
    // Choosing an item closes the menu, so each further choice needs its own right click.
    EXPECT_FALSE(ShownMenu());
    RightClick(0, 0, 0, u"", u"");
    ASSERT_TRUE(Choose(u"CleanCache"));
    RightClick(0, 0, 0, u"", u"");
    ASSERT_TRUE(Choose(u"PageSource"));
    // These are the flags of the second row in the table above, where Paste is enabled.
    RightClick(0x20, 0x1C, 0, u"", u"");
    ASSERT_TRUE(Choose(u"Paste"));
    kp::web::WebState state = State();
    EXPECT_EQ(1, state.reloads);
    EXPECT_EQ(1, state.cacheCleans);
    EXPECT_EQ((std::vector<std::u16string>{u"PageSource", u"Paste"}), state.menuCommands);
    // A disabled item does nothing.
    RightClick(0x20, 0x40, 0, u"", u"");
    // The result is ignored on purpose: what counts is that the command list still holds two
    // entries.
    Choose(u"Cut");
    EXPECT_EQ(2u, State().menuCommands.size());
}

// The three items open different sheets from the same kind of event: PageInfo takes the opened
// page's URL, even when the click was on a linked image, ImageUrl takes the source and LinkUrl the
// link.
TEST_F(WebkitMenuTest, PropertySheetsShowTheUrlsOfTheMenu)
{
    // The sheets are expected to be owned by this window, which is compared with hWndOwner below.
    businesscontrol::SetNuvaroDlgHwnd(m_hWnd);
    // No page yet: "PageInfo" shows nothing.
    RightClick(0, 0, 0, u"", u"");
    // The item can be clicked even now, so the missing sheet comes from there being no page, not
    // from a disabled item.
    ASSERT_TRUE(Choose(u"PageInfo"));
    EXPECT_TRUE(win::PropertySheetsShown().empty());

    m_browser->OpenUrl(kPage);
    RightClick(0x0C, 0, 0, u"ftp://host/files/a.zip", u"https://i.test/p/cat.png");
    ASSERT_TRUE(Choose(u"PageInfo"));
    RightClick(0x0C, 0, 0, u"ftp://host/files/a.zip", u"https://i.test/p/cat.png");
    ASSERT_TRUE(Choose(u"ImageUrl"));
    // The image bit is left out here, because with 0x0C and media 0 the menu offers ImageUrl in
    // place of LinkUrl.
    RightClick(0x04, 0, 0, u"ftp://host/files/a.zip", u"");
    ASSERT_TRUE(Choose(u"LinkUrl"));

    const auto& sheets = win::PropertySheetsShown();
    // Three, not four: the first PageInfo added nothing. The sheets are recorded in the order they
    // were chosen.
    ASSERT_EQ(3u, sheets.size());
    const std::u16string today = WebkitPropertyToday();
    // Pairs a page's dialog template with the control that shows the full URL, which has a
    // different id in each template.
    struct Expected
    {
        int templateId, urlControl;
        const char16_t* url;
    } expected[] = {
        {403, 409, kPage}, {419, 423, u"https://i.test/p/cat.png"}, {428, 433, u"ftp://host/files/a.zip"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(u"属性", sheets[i].strCaption);
        EXPECT_EQ(1, sheets[i].nStartPage);
        EXPECT_EQ(m_hWnd, sheets[i].hWndOwner);
        EXPECT_FALSE(sheets[i].bApplyButton);
        EXPECT_FALSE(sheets[i].bContextHelp);
        ASSERT_EQ(1u, sheets[i].pages.size());
        const auto& page = sheets[i].pages[0];
        EXPECT_EQ(expected[i].templateId, page.nTemplateId);
        EXPECT_EQ(u"常规", page.strTitle);
        EXPECT_EQ(expected[i].url, page.controlTexts.at(expected[i].urlControl));
    }
    EXPECT_EQ(u"属性", sheets[0].pages[0].controlTexts.at(405));
    EXPECT_EQ(u"未加密", sheets[0].pages[0].controlTexts.at(408));
    EXPECT_EQ(today, sheets[0].pages[0].controlTexts.at(412));
    EXPECT_EQ(u"PNG 图像", sheets[1].pages[0].controlTexts.at(422));
    EXPECT_EQ(u"FTP 协议", sheets[2].pages[0].controlTexts.at(431));
    EXPECT_EQ(u"ZIP 文件", sheets[2].pages[0].controlTexts.at(432));
}

TEST_F(WebkitMenuTest, FullScreenMovesTheControlOnceAndBack)
{
    // Counts how often the child is listed directly under the parent, so a control inserted twice
    // would show as 2 and not pass as present.
    auto children = [](IKPElement* parent, IKPElement* child) {
        size_t n = 0;
        for (auto& c : kp::inspect::Children(parent))
            n += c.p == child;
        return n;
    };
    // The element the control lives in outside full screen, and to which it must return.
    CComPtr<IKPElement> frame = kp::inspect::FindByName(m_wnd, u"web");
    EXPECT_EQ(1u, children(frame, Web()));

    // The first removal fails and is tried again.
    kp::web::FailNext(Web(), kp::web::FailOp::RemoveChild, 1);
    Fire(legacy::FullscreenChange, {{u"isFullscreen", 1}});
    CRVKPWindow* pFull = m_browser->GetFullscreenWindow();
    ASSERT_TRUE(pFull);
    // The handle is kept apart from pFull, because after the crash below the window object is gone
    // and just the handle can still be asked about.
    HWND hFull = pFull->GetHWND();
    ASSERT_TRUE(hFull);
    auto info = kp::inspect::Describe(pFull->GetKPWnd());
    EXPECT_EQ(u"WebkitFullscreenDlg", info.name);
    EXPECT_EQ(0xFF000000u, info.background.argb);
    EXPECT_EQ(300, info.minSize.cx);
    EXPECT_EQ(160, info.minSize.cy);
    // The single failure was overcome: the control has left its frame and sits once in the
    // full-screen window.
    EXPECT_EQ(0u, children(frame, Web()));
    EXPECT_EQ(1u, children(pFull->GetKPWnd(), Web()));
    EXPECT_TRUE(IsWindowVisible(hFull));
    RECT rc{};
    GetWindowRect(hFull, &rc);
    EXPECT_EQ((RECT{0, 0, 1920, 1080}), rc);
    EXPECT_EQ(std::vector<HWND>{hFull}, win::SwitchedToWindows());
    EXPECT_EQ(hFull, GetForegroundWindow());

    // Entering again does not move the control again; the placement repeats
    // 400 ms later, once.
    Fire(legacy::FullscreenChange, {{u"isFullscreen", 1}});
    EXPECT_EQ(1u, children(pFull->GetKPWnd(), Web()));
    EXPECT_EQ(2u, win::SwitchedToWindows().size());
    // The window was entered twice without the clock moving, yet this step adds one placement (2
    // to 3) rather than two, and another 2000 ms adds none.
    core::AdvanceClock(400);
    EXPECT_EQ(3u, win::SwitchedToWindows().size());
    core::AdvanceClock(2000);
    EXPECT_EQ(3u, win::SwitchedToWindows().size());

    // Escape leaves full screen: the control goes back to its frame.
    Fire(legacy::EscKeyDown);
    EXPECT_EQ(1u, children(frame, Web()));
    EXPECT_EQ(0u, children(pFull->GetKPWnd(), Web()));
    // Hidden but not destroyed, so the same window object can serve the next entry.
    EXPECT_FALSE(IsWindowVisible(hFull));
    // Leaving again only hides the window.
    Fire(legacy::FullscreenChange, {{u"isFullscreen", 0}});
    // A second leave must not insert the control into its frame again.
    EXPECT_EQ(1u, children(frame, Web()));
    EXPECT_EQ(pFull, m_browser->GetFullscreenWindow()); // kept for the next time

    // A crash destroys it.
    Fire(legacy::FullscreenChange, {{u"isFullscreen", 1}});
    // The window is in use when the crash arrives. From here on pFull must not be dereferenced.
    Fire(legacy::Crash, {{u"URL", kPage}, {u"status", 2}});
    EXPECT_EQ(nullptr, m_browser->GetFullscreenWindow());
    EXPECT_FALSE(IsWindow(hFull));
}

} // namespace
} // namespace webkittest
