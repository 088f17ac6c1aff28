// Script steps for the cinema's right panel as a user meets it: the side
// button opens and closes the panel beside the picture, or, in full screen,
// slides the side panel with the brief page in and out; the brief page's watch
// button asks the host to play the programme. Each step prints where the panel
// and its brief page are; the page's calls show in the component's trace lines
// and the host commands they cause in the host's records. UI thread.
#pragma once

#include "nuvaro-host/StepSyntax.h"
#include "nuvaro-host/Transcript.h"

#include <functional>
#include <string>

namespace host {

// The side button's pictures as the host's resource pack sizes them.
void RegisterRightPanelPictures();
// right-panel open|close, watch-programme.
StepTable RightPanelSteps();
// The component's trace lines as they come: the brief page's ready call is among them.
void NoteRightPanelTrace(const std::u16string& line);
// wait runs the host's UI loop for so many ms (a real page answers in real time).
void RunRightPanelStep(const std::string& verb, const std::string& arg, CTranscript& transcript,
                       const std::function<void(uint64_t)>& wait);
// Where the right panel, the side panel and the brief page are now.
void PrintRightPanel(CTranscript& transcript);

} // namespace host
