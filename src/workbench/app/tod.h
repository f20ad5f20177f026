// The workbench's holder of an object's identity.
#pragma once

#include "suite/objapi/objapi.h"

struct TOD : tagTOD {
    TOD() = default;
    TOD(const objapi::Identity& identity) : tagTOD(identity) {}
    /// Empty for null.
    explicit TOD(const tagTOD* identity) : tagTOD(identity ? *identity : tagTOD()) {}

    /// Empty for no object.
    void FromObject(HObject object) { *this = objapi::identityOf(object); }
    /// In the current set.
    HObject GetObject() const { return objapi::objectOf(*this); }
    bool IsEmpty() const { return objapi::Identity(*this) == objapi::Identity() && vTable == 0; }
};
