// The host's user-data object (library "UserDataLib"): who is logged in.
// Created from the library file by class id; UI thread.
#pragma once

#include "com/Unknown.h"

struct IUserData : IUnknown
{
    // Each text is a new BSTR that the caller frees.
    virtual HRESULT GetMainLoginType(BSTR* pbsType) = 0;
    virtual HRESULT GetMyData(BSTR* pbsData) = 0;
    virtual HRESULT GetOpenId(BSTR* pbsOpenId) = 0;
    virtual HRESULT GetUserTypeText(BSTR* pbsType) = 0;
    virtual HRESULT GetVipState(LONG* plState) = 0;
};
KH_DECLARE_IID(IUserData, "{434B217A-8F93-4814-A5B1-C65C0D4F941D}");

// The class of the user-data object in "UserDataLib".
constexpr const char* kUserDataClassId = "{CA04979D-9ADA-4159-B5BE-7CD7449C50FE}";
