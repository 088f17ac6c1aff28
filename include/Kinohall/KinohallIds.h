// Class, interface and type-library ids of the Kinohall component, as a host
// compiles against them. Constant-initialised, so they are valid during any
// other module's static initialisation.
#pragma once

#include "com/Guid.h"

// {7EA2C042-587F-41EE-8622-4DFF26B2F88E}
inline constexpr CLSID CLSID_KinohallModel{
    0x7EA2C042, 0x587F, 0x41EE, {0x86, 0x22, 0x4D, 0xFF, 0x26, 0xB2, 0xF8, 0x8E}};
// {B702D069-0D4F-4D28-9474-6A54D425D9C9}
inline constexpr IID IID_IKinohallModel{
    0xB702D069, 0x0D4F, 0x4D28, {0x94, 0x74, 0x6A, 0x54, 0xD4, 0x25, 0xD9, 0xC9}};
// {39D7A647-F4AC-4C52-A80A-5A23DC1EE7D7}
inline constexpr IID DIID__IKinohallEvents{
    0x39D7A647, 0xF4AC, 0x4C52, {0xA8, 0x0A, 0x5A, 0x23, 0xDC, 0x1E, 0xE7, 0xD7}};
// {02F071C2-DB75-43BC-8BC6-BCD997994F03}, version 1.0
inline constexpr GUID LIBID_KinohallLib{
    0x02F071C2, 0xDB75, 0x43BC, {0x8B, 0xC6, 0xBC, 0xD9, 0x97, 0x99, 0x4F, 0x03}};
constexpr WORD kKinohallLibMajor = 1;
constexpr WORD kKinohallLibMinor = 0;
