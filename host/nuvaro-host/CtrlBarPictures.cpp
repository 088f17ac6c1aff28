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
}

} // namespace host
