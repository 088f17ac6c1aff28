// The message dialog's and the hint browser's tables of the page methods.
#include "web/WebPageMethods.h"

#include "module/HostCommandUrl.h"

namespace webpage {

// The icon bits stay below 256, where the button values begin, so HintDlg can combine both with
// OR. Names are compared exactly, case included.
DWORD HintDlgIconFlags(std::u16string_view icon)
{
    if (icon == u"question")
        return 2;
    if (icon == u"warning")
        return 1;
    if (icon == u"error")
        return 8;
    return 4; // "information" and any other
}

DWORD HintDlgButtonFlags(std::u16string_view buttons)
{
    static const std::pair<std::u16string_view, DWORD> sets[] = {
        {u"OK", 256},
        {u"OkCancel", 512},
        {u"RetryCancel", 1024},
        {u"YesNo", 2048},
        {u"YesNoCancel", 4096},
        {u"AbortRetryIgnore", 8192},
        {u"CancelRetryContinue", 16384},
    };
    for (const auto& [name, flags] : sets)
        if (name == buttons)
            return flags;
    return 256;
}

std::u16string HintDlgResultName(int nCode)
{
    // Indexed by the dialog's code less one, so 3 gives "retry". This is not the Win32 order, in
    // which 3 is IDABORT.
    static const char16_t* names[] = {u"ok", u"cancel", u"retry",  u"yes",
                                      u"no", u"abort",  u"ignore", u"continue"};
    return nCode >= 1 && nCode <= 8 ? names[nCode - 1] : u"";
}

std::u16string HintBrowseCommand(LONG nWidth, LONG nHeight, const std::u16string& strTitle, LONG nModal,
                                 LONG nFrameless, const std::u16string& strUrl)
{
    // A width or height of -1 or an empty address gives no command, and HintBrowse then sends
    // nothing.
    if (nWidth == -1 || nHeight == -1 || strUrl.empty())
        return {};
    // Any non-zero nModal is written as 1, while nFrameless goes in as given.
    return HostCommandUrl(
        u"nuvaroex://openhintbrowsedlg/width={}&height={}&title={}&domodal={}&noborder={}&hintbrowseurl={}",
        static_cast<UINT>(nWidth), static_cast<UINT>(nHeight), strTitle, nModal ? 1 : 0, nFrameless, strUrl);
}

} // namespace webpage
