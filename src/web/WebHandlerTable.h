// The named handlers that pages reach through "CallHandler", and the names
// that are handed to the host instead of run here. Both are built once at
// load and only read afterwards, so lookups take no lock.
#pragma once

#include "com/Bstr.h"

#include <functional>
#include <map>
#include <set>

namespace webinterface {

// Takes the parameter text (possibly null or empty) and returns a new BSTR.
using WebHandler = std::function<BSTR(BSTR)>;

// Exact, case-sensitive order of names, as VarBstrCmp in the user's locale gives it.
struct BstrNameLess
{
    bool operator()(const CComBSTR& left, const CComBSTR& right) const;
};

using WebHandlerTable = std::map<CComBSTR, WebHandler, BstrNameLess>;
using ForwardedHandlerSet = std::set<CComBSTR, BstrNameLess>;

const WebHandlerTable& GetWebHandlerTable();
const ForwardedHandlerSet& GetForwardedHandlerSet();

} // namespace webinterface
