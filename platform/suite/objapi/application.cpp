// What an application announces to the suite. The suite needs none of it.
#include "suite/objapi/objects.h"

int32_t AUTRegisterApp()
{
    return objapi::kOk;
}

int32_t AUTUnregisterApp()
{
    return objapi::kOk;
}

int32_t AUTDoTypeVerb(int32_t, int32_t, int32_t, int32_t, void*, BSTR*, BSTR*)
{
    return objapi::kOk;
}

int32_t AUTPreTranslateMessage(void*)
{
    return FALSE;
}
