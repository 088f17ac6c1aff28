// The text state of a KP node: the caption of a button, static, edit, combo box or
// menu item, its colours by look, the font it is given, the width it wraps at and
// a rich static's runs. Its operations are CKPNode's text methods in
// KPNodeText.cpp. Held by value in the node; UI thread only.
#pragma once

#include "com/ComPtr.h"
#include "kp/KP.h"

#include <map>
#include <string>
#include <vector>

namespace kp {

struct KPNodeText
{
    std::u16string text;
    DWORD color = 0xFF000000;
    std::map<LONG, DWORD> lookColors; // by look: 0 normal, 1 hover, 2 pressed
    CComPtr<IKPFont> font;
    LONG maxWidth = 0;
    // Rich text runs, after the plain text.
    struct Run
    {
        std::u16string text, name;
        DWORD color = 0;
        bool link = false;
    };
    std::vector<Run> runs;
};

} // namespace kp
