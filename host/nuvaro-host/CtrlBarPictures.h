// The sizes of the control bars' button pictures (the bottom bar's and the
// top strip's window buttons, which the player's own toolbar shares), as the
// host's resource pack knows them: the framework sizes image-only buttons by
// them, so the bars' buttons show at their size where the pictures are missing;
// and the colours a painter shows for the player's and the bars' own skin
// pictures (their backgrounds), which are not shipped either.
#pragma once

namespace host {

void RegisterCtrlBarPictures();
// The settings panel the bar's settings button opens: its skin, its switches'
// and radio items' pictures (sizes the layout measures, colours a painter shows).
void RegisterSettingsPictures();

} // namespace host
