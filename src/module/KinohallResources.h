// The component's compiled-in resources: registration scripts of type "REGISTRY".
#pragma once

#include "com/Types.h"

#include <string_view>

constexpr UINT IDR_KINOHALL = 102;

// The text of REGISTRY resource nId; empty when there is none.
std::u16string_view FindRegistryResource(UINT nId);
