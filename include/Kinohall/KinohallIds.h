// Class, interface and type-library ids of the Kinohall component, as a host
// compiles against them.
#pragma once

#include "com/Guid.h"

inline const CLSID CLSID_KinohallModel = com::MakeGuid("{7EA2C042-587F-41EE-8622-4DFF26B2F88E}");
inline const IID IID_IKinohallModel = com::MakeGuid("{B702D069-0D4F-4D28-9474-6A54D425D9C9}");
inline const IID DIID__IKinohallEvents = com::MakeGuid("{39D7A647-F4AC-4C52-A80A-5A23DC1EE7D7}");
inline const GUID LIBID_KinohallLib = com::MakeGuid("{02F071C2-DB75-43BC-8BC6-BCD997994F03}");
constexpr WORD kKinohallLibMajor = 1;
constexpr WORD kKinohallLibMinor = 0;
