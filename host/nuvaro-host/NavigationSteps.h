// Script steps that drive the player window's room navigation bar and its
// programme list as a user does: the pointer over a room tab, a click on a tab,
// the page buttons of the bar and of the list, a click on a programme cell.
// Rooms and cells are taken by their position in the shown row (0 first). What
// the steps make the cinema send to the host shows in the transcript through
// the host's recorder. Each step waits, in host time, for what it causes (the
// programme list opening, a further page of rooms) and prints what is shown then.
// UI thread.
#pragma once

#include "nuvaro-host/StepInput.h"
#include "nuvaro-host/StepSyntax.h"
#include "nuvaro-host/Transcript.h"

#include <string>

namespace host {

// The sizes of the room bar's page-button pictures, as the host's resource pack knows them.
void RegisterNavigationPictures();
// hover-tab N, click-tab N, rooms left|right, programmes left|right, play-programme N.
StepTable NavigationSteps();
void RunNavigationStep(const std::string& verb, const std::string& arg, CTranscript& transcript,
                       const HostWait& wait);

} // namespace host
