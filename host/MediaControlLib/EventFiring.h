// Firing dispatch events to the sinks of one connection point: a copy of the
// sink list, each asked for IDispatch and invoked with the arguments last first.
#pragma once

#include "com/ConnectionPoint.h"
#include "com/Variant.h"

#include <vector>

namespace mediactrl {

// args are given first to last; they are reversed for Invoke as dispatch calls pass them.
HRESULT FireEvent(com::CConnectionPoint* point, DISPID dispid, const std::vector<CComVariant>& args);
HRESULT FireEventRaw(com::CConnectionPoint* point, DISPID dispid, DISPPARAMS* params);

CComVariant VariantUI4(ULONG value);
CComVariant VariantI4(LONG value);
CComVariant VariantBool(bool value);

} // namespace mediactrl
