// Script steps that drive the settings panel of the cinema's control bar as a
// user does: the pointer onto the settings button until the panel opens, and a
// click on a named element of the panel. Each step prints the panel's shown
// sections with their values; what a click makes the cinema send to the host
// (commands, configuration writes, notices) shows through the host's recorders.
// UI thread.
#pragma once

#include "nuvaro-host/StepInput.h"
#include "nuvaro-host/StepSyntax.h"
#include "nuvaro-host/Transcript.h"

#include <string>

namespace host {

// settings, settings-click NAME.
StepTable SettingsSteps();
// The step, and the host time it needs (settings waits until the panel has opened).
void RunSettingsStep(const std::string& verb, const std::string& arg, CTranscript& transcript,
                     const HostWait& wait);
// Prints the open panel's sections (nothing when it is not open).
void PrintSettingsPanel(CTranscript& transcript);

} // namespace host
