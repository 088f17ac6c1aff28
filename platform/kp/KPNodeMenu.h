// The menu kinds' state of a KP node: a menu item's separator mark, icon and
// sub-menu (a menu's items are its children). Its operations are CKPNode's
// IKPMenu, IKPMenuItem and IKPListCtrl methods in KPNodeMenu.cpp. Held by value
// in the node; UI thread only.
#pragma once

#include "com/ComPtr.h"
#include "kp/KP.h"

#include <string>

namespace kp {

struct KPNodeMenu
{
    bool separator = false;
    std::u16string icon;
    CComPtr<IKPMenu> subMenu;
};

} // namespace kp
