// Script steps that drive the player window's room navigation bar and its
// programme list as a user does: the pointer over a room tab, a click on a tab,
// the page buttons of the bar and of the list, a click on a programme cell.
// Rooms and cells are taken by their position in the shown row (0 first). What
// the steps make the cinema send to the host shows in the transcript through
// the host's recorder. UI thread.
#pragma once

#include "nuvaro-host/StepSyntax.h"
#include "nuvaro-host/Transcript.h"

#include <string>

namespace host {

// hover-tab N, click-tab N, rooms left|right, programmes left|right, play-programme N.
StepTable NavigationSteps();
void RunNavigationStep(const std::string& verb, const std::string& arg, CTranscript& transcript);

} // namespace host
