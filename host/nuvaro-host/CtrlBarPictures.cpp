#include "nuvaro-host/CtrlBarPictures.h"

#include "kp/KPFramework.h"

#include <string>

namespace host {

void RegisterCtrlBarPictures()
{
    static const struct
    {
        const char16_t* folder;
        const char16_t* names[6];
        SIZE size;
    } kButtons[] = {
        // The bottom bar: play and pause are the large button, the others small.
        {u"ctrl_btn2\\",
         {u"btn_play_normal.svg", u"btn_play_hover.svg", u"btn_play_down.svg", u"btn_pause_normal.svg",
          u"btn_pause_hover.svg", u"btn_pause_down.svg"},
         SIZE{36, 36}},
        {u"ctrl_btn2\\",
         {u"btn_stop_normal.svg", u"btn_stop_hover.svg", u"btn_stop_click.svg", u"pelto_btn_stop_nor.svg",
          u"pelto_btn_stop_hover.svg", u"pelto_btn_stop_click.svg"},
         SIZE{24, 24}},
        {u"ctrlbar_btn\\",
         {u"btn_volume2_normal.svg", u"btn_volume2_hover.svg", u"btn_volume2_click.svg",
          u"btn_mute2_normal.svg", u"btn_mute2_hover.svg", u"btn_mute2_click.svg"},
         SIZE{24, 24}},
        {u"ctrlbar_btn\\",
         {u"fullscreen_normal_big.svg", u"fullscreen_hover_big.svg", u"fullscreen_down_big.svg",
          u"fullscreen_selected_normal_big.svg", u"fullscreen_selected_hover_big.svg",
          u"fullscreen_selected_down_big.svg"},
         SIZE{24, 24}},
        // The settings button, in both skins' picture formats.
        {u"ctrlbar_btn\\",
         {u"play_config_normal.svg", u"play_config_select_hover.svg", u"play_config_normal.png",
          u"play_config_select_hover.png"},
         SIZE{36, 36}},
        // The window buttons of the top strip (their padding adds 8 a side).
        {u"ctrlbar_btn\\",
         {u"min_normal.svg", u"min_hover.svg", u"min_down.svg", u"max_normal.svg", u"max_hover.svg",
          u"max_click.svg"},
         SIZE{16, 16}},
        {u"ctrlbar_btn\\", {u"max2_normal.svg", u"max2_hover.svg", u"max2_click.svg"}, SIZE{16, 16}},
    };
    for (const auto& button : kButtons)
        for (const char16_t* name : button.names)
            if (name)
                kp::SetImageSize(std::u16string(u"platformres:") + button.folder + name, button.size);
    // Pictures with a colour a painter shows for them (and a size, where the layout measures them).
    static const struct
    {
        const char16_t* path;
        DWORD argb;
        SIZE size;
    } kColoured[] = {
        {u"platformres:Kinohall\\bg.svg", 0xFF0C1018, {}},       // the player window's own background
        {u"platformres:player_wnd\\shadow.gft", 0x4D000000, {}}, // the shadow window around it
        {u"platformres:ctrl_btn2\\ctrlBottomShadow.gft", 0x99000000, {}},
        {u"platformres:ctrl_btn2\\ctrlTopShadow.gft", 0x99000000, {}},
        // The failure page's retry button leads its caption with this icon.
        {u"@cataloxpluginres:leftpanel\\refresh_normal.svg", 0xFFFF5C38, SIZE{16, 16}},
    };
    for (const auto& picture : kColoured) {
        kp::SetImageColor(picture.path, picture.argb);
        if (picture.size.cx > 0)
            kp::SetImageSize(picture.path, picture.size);
    }
}

void RegisterSettingsPictures()
{
    // The skin pictures are not shipped: their sizes, and the colours a painter shows for them.
    static const struct
    {
        const char16_t* name;
        SIZE size;
        DWORD argb;
    } kPictures[] = {
        {u"ctrlbar_btn\\wndVolume.gft", SIZE{}, 0xF0202226}, // the panel's own background
        {u"ctrlbar_btn\\player_setting\\switch_btn_normal.svg", SIZE{24, 16}, 0xFF5A5A60},
        {u"ctrlbar_btn\\player_setting\\switch_btn_hover.svg", SIZE{24, 16}, 0xFF6A6A70},
        {u"ctrlbar_btn\\player_setting\\switch_btn_active.svg", SIZE{24, 16}, 0xFFFF5C38},
        // A speed item's caption lies on its picture (the layout's text offset).
        {u"ctrlbar_btn\\player_setting\\spped_normal.svg", SIZE{32, 20}, 0x1FFFFFFF},
        {u"ctrlbar_btn\\player_setting\\spped_active.svg", SIZE{32, 20}, 0x40FF5C38},
        {u"ctrlbar_btn\\player_setting\\rb_normal.svg", SIZE{12, 12}, 0xFF707078},
        {u"ctrlbar_btn\\player_setting\\rb_hover.svg", SIZE{12, 12}, 0xFF9A9AA0},
        {u"ctrlbar_btn\\player_setting\\rb_active.svg", SIZE{12, 12}, 0xFFFF5C38},
        {u"ctrlbar_btn\\player_setting\\right_arrow_normal.svg", SIZE{12, 12}, 0xFF9A9AA0},
        {u"ctrlbar_btn\\player_setting\\left_arrow_normal.svg", SIZE{12, 12}, 0xFF9A9AA0},
    };
    for (const auto& picture : kPictures) {
        const std::u16string path = std::u16string(u"platformres:") + picture.name;
        if (picture.size.cx > 0)
            kp::SetImageSize(path, picture.size);
        kp::SetImageColor(path, picture.argb);
    }
}

} // namespace host
