// The named handlers that pages reach through "CallHandler", and the names
// that are handed to the host instead of run here. Both are built once at
// load and only read afterwards, so lookups take no lock.
#pragma once

#include "com/Bstr.h"

#include <functional>
#include <map>
#include <set>

namespace webinterface {

// What the calling bridge knows of the page. A page counts as trusted only
// when its bridge says so; handlers that answer device identifiers give them
// to trusted pages alone.
struct HandlerCallContext
{
    bool bTrustedPage = false;
};

// Takes the parameter text (possibly null or empty) and the call's context and
// returns a new BSTR.
using WebHandler = std::function<BSTR(BSTR, const HandlerCallContext&)>;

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
