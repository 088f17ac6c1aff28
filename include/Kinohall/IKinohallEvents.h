// _IKinohallEvents: the outgoing dispinterface of the cinema model. A host
// advises an IDispatch sink for DIID__IKinohallEvents on the model's
// connection point; events arrive as IDispatch::Invoke with DISPATCH_METHOD
// and one positional argument.
#pragma once

#include "Kinohall/KinohallIds.h"

// VT_BOOL whose 16-bit value is 1 (closed) or 0 (only hidden).
constexpr DISPID DISPID_KinohallOnPlayerClose = 1;
// VT_I4, the player status.
constexpr DISPID DISPID_KinohallOnPlayerMinimize = 2;
