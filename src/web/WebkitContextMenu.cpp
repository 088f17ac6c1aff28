/*
 * Turns the flags of a right click into a flat list of menu items, and checks whether the
 * developer tools lie beside the executable. The branches run by priority: an editable field
 * first, then a selection, then the page. The first two return early, so their menus hold no page
 * items. The builder takes the tools flag as a parameter and does not run the check itself.
 */
#include "web/WebkitContextMenu.h"

#include "NuvaroBase/NuvaroBase.h"

std::vector<WebkitMenuItem> BuildWebkitMenuItems(long nTypeFlags, long nEditStateFlags, long nMediaStateType,
                                                 const std::u16string& strLinkUrl,
                                                 const std::u16string& strSourceUrl, bool bDevTools)
{
    std::vector<WebkitMenuItem> items;
    // With nEditStateFlags 0x0C, Cut and Copy are enabled while Paste and SelectAll are still
    // listed but disabled.
    if (nTypeFlags & 0x20) {
        items.push_back({u"Cut", u"剪切", (nEditStateFlags & 0x04) != 0});
        items.push_back({u"Copy", u"复制", (nEditStateFlags & 0x08) != 0});
        items.push_back({u"Paste", u"粘贴", (nEditStateFlags & 0x10) != 0});
        items.push_back({u"SelectAll", u"全部选择", (nEditStateFlags & 0x40) != 0});
        return items;
    }
    if (nTypeFlags & 0x10) {
        items.push_back({u"Copy", u"复制", true});
        return items;
    }
    items.push_back({u"Reload", u"重新载入", true});
    items.push_back({u"", u"", true});
    items.push_back({u"PageSource", u"查看网页源码", true});
    items.push_back({u"CleanCache", u"清空缓存", true});
    if (bDevTools)
        items.push_back({u"ShowDevTools", u"开发者工具", true});
    items.push_back({u"", u"", true});
    items.push_back({u"PageInfo", u"查看网页信息", true});
    // At most one address item is added: an image that has a source address wins over the link
    // around it.
    if ((nTypeFlags & 0x08) && nMediaStateType == 0 && !strSourceUrl.empty())
        items.push_back({u"ImageUrl", u"查看图片地址", true});
    else if ((nTypeFlags & 0x04) && !strLinkUrl.empty() && strLinkUrl != u"about:blank")
        items.push_back({u"LinkUrl", u"查看链接地址", true});
    return items;
}

bool HasWebkitDevTools()
{
    static const bool s_bPresent = [] {
        std::u16string folder = base::GetExeFolder();
        // The name is appended without a separator, so the folder text must already end in one.
        auto isFile = [&](const char16_t* name) {
            std::u16string path = folder + name;
            return base::CheckFileExist(path) && !base::IsDirectoryExist(path);
        };
        return isFile(u"devtools_resources.pak") && isFile(u"DevTools.exe");
    }();
    return s_bPresent;
}
