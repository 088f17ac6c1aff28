// The component's compiled-in resources: registration scripts of type "REGISTRY"
// and the icons, which are registered for the component's own module at load
// time (LoadIconW / LoadImageW on that module find them).
#pragma once

#include "com/Types.h"

#include <string_view>

constexpr UINT IDR_KINOHALL = 102;
constexpr UINT IDI_KINOHALL_PLAYER = 438; // the player window's icon, 32 x 32

// The component's own module handle.
HMODULE KinohallModuleHandle();

// The text of REGISTRY resource nId; empty when there is none.
std::u16string_view FindRegistryResource(UINT nId);
