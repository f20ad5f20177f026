#include "bridge/proxies/objapi/c3d_frame.h"

namespace {
const objapi_proxy::MessageMap kNoBaseMap{};
}

C3dFrame::C3dFrame() = default;
C3dFrame::~C3dFrame() = default;

const objapi_proxy::MessageMap* C3dFrame::GetMessageMap() const
{
    return &messageMap;
}

void C3dFrame::OnPaint() {}

const objapi_proxy::MessageMap* C3dFrame::_GetBaseMessageMap()
{
    return &kNoBaseMap;
}

/// Only the terminating entry.
const objapi_proxy::MessageMapEntry C3dFrame::_messageEntries[] = {{}};

const objapi_proxy::MessageMap C3dFrame::messageMap{&C3dFrame::_GetBaseMessageMap, C3dFrame::_messageEntries};
