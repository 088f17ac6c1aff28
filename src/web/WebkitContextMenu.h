// The legacy browser frame's own context menu: which items a right click
// offers for the element under the cursor (an editable field, a selection, or
// the page with its image or link), and whether the developer tools are there.
// No state but the process-wide tools check; UI thread.
#pragma once

#include <string>
#include <vector>

struct WebkitMenuItem
{
    std::u16string strName; // empty for a separator
    std::u16string strText;
    bool bEnabled = true;
};

std::vector<WebkitMenuItem> BuildWebkitMenuItems(long nTypeFlags, long nEditStateFlags, long nMediaStateType,
                                                 const std::u16string& strLinkUrl,
                                                 const std::u16string& strSourceUrl, bool bDevTools);

// Both "devtools_resources.pak" and "DevTools.exe" are files in the host's
// folder; decided once per process.
bool HasWebkitDevTools();
