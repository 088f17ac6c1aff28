// Script steps that move the pointer as a user does over the player window
// without a click: onto the video, where the player shows its side button and,
// in full screen, its control bars. UI thread.
#pragma once

#include "nuvaro-host/StepSyntax.h"
#include "nuvaro-host/Transcript.h"

#include <string>

namespace host {

// hover-video.
StepTable PointerSteps();
void RunPointerStep(const std::string& verb, CTranscript& transcript);

} // namespace host
