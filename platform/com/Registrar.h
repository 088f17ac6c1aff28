// The registrar: runs a registration script in the text format of ATL's
// registrar against the registry stand-in. Format:
//   HKCR { [ForceRemove|NoRemove|Delete] name [= s 'text' | = d 'number'] [{ ... }] ... }
// with `val name = s|d|b|m '...'` for named values; names and texts may be
// single-quoted ('' is a quote inside); %NAME% is replaced from the
// replacement map before parsing (%% is a percent sign). Register: ForceRemove
// deletes the key's old tree first; Delete removes the key. Unregister:
// ForceRemove keys go with their tree, NoRemove keys stay while their children
// are processed, other keys go when nothing is left below them, named values go.
#pragma once

#include "com/Types.h"

#include <map>
#include <string>
#include <string_view>

namespace com {

class CRegObject
{
public:
    HRESULT AddReplacement(std::u16string_view key, std::u16string_view item);
    HRESULT ClearReplacements();

    HRESULT StringRegister(std::u16string_view script) { return Run(script, true); }
    HRESULT StringUnregister(std::u16string_view script) { return Run(script, false); }

    // The text of the first error (empty after success).
    const std::string& LastError() const { return m_error; }

private:
    HRESULT Run(std::u16string_view script, bool bRegister);

    std::map<std::u16string, std::u16string> m_replacements; // by upper-case key
    std::string m_error;
};

} // namespace com
