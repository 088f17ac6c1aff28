// The sizes of the control bars' button pictures (the bottom bar's and the
// top strip's window buttons, which the player's own toolbar shares), as the
// host's resource pack knows them: the framework sizes image-only buttons by
// them, so the bars' buttons show at their size where the pictures are missing.
#pragma once

namespace host {

void RegisterCtrlBarPictures();

} // namespace host
