// A frame control that older add-ons link against. It handles no message itself, so painting stays with the base.
#pragma once

#include <cstdint>

namespace objapi_proxy {

struct MessageMapEntry {
    uint32_t message = 0;
    uint32_t code = 0;
    uint32_t id = 0;
    uint32_t lastId = 0;
    uintptr_t signature = 0;
    void (*handler)() = nullptr;
};

struct MessageMap {
    const MessageMap* (*base)() = nullptr;
    const MessageMapEntry* entries = nullptr;
};

} // namespace objapi_proxy

class [[gnu::visibility("default")]] C3dFrame
{
public:
    C3dFrame();
    virtual ~C3dFrame();

protected:
    virtual const objapi_proxy::MessageMap* GetMessageMap() const;
    void OnPaint();
    static const objapi_proxy::MessageMap* _GetBaseMessageMap();
    static const objapi_proxy::MessageMap messageMap;

private:
    static const objapi_proxy::MessageMapEntry _messageEntries[];
};
