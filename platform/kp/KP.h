// Umbrella header of the KP framework stand-in: every interface, id and imported function.
#pragma once

#include "kp/KPControls.h"
#include "kp/KPElement.h"
#include "kp/KPFramework.h"
#include "kp/KPListeners.h"
#include "kp/KPMessages.h"
#include "kp/KPWeb.h"
#include "kp/KPWindow.h"
