// Variable lists: the interface of a block, as a flat sequence of items in pre-order, numbered from 1 and ordered by
// section. Every function returns 0 or a code of status.h.
//
// An ARRAY is followed by one unnamed element item. A STRUCT is followed by its components and a closing item, all in
// its section. Closing items are never written: the list supplies them from the component count, and each uses up a
// number. Instances and user data types stay references by number.
#pragma once

#include <cstdint>

enum class VarsSection : uint8_t { None = 0, Input = 1, Output = 2, InOut = 3, Static = 4, Temporary = 5 };

enum class VarsType : uint8_t {
    None = 0,
    Bool = 1,
    Byte = 2,
    Char = 3,
    Word = 4,
    Int = 5,
    DWord = 6,
    DInt = 7,
    Real = 8,
    Date = 9,
    TimeOfDay = 10,
    Time = 11,
    JvTime = 12,
    DateAndTime = 14,
    Array = 16,
    Struct = 17,
    EndStruct = 18,
    String = 19,
    Pointer = 20,
    FbInstance = 21,
    Any = 22,
    BlockFb = 23,
    BlockFc = 24,
    BlockDb = 25,
    BlockSdb = 26,
    SfbInstance = 27,
    Counter = 28,
    Timer = 29,
    UserDataType = 31,
    NestedList = 254, // only as the kind of a VarsInitNode
};

// An initial value, in the form that its type decides:
//   up to 32 bits                  the value itself (a REAL as its bit pattern); zero-extended when it is read
//   DATE_AND_TIME, POINTER, ANY    a pointer to 8, 6 or 10 bytes
//   STRING                         a pointer to the maximum length, the current length and the characters
//   ARRAY                          a pointer to the first VarsInitNode
// A null pointer is no value.
using VarsValue = uintptr_t;

enum class VarsValueKind : uint8_t { None = 0, InPlace = 3, Bytes = 4, List = 5 };

// `count` times one value of the element type, or, with the kind NestedList, `count` times the list that `value`
// points to.
struct VarsInitNode {
    VarsType kind;
    uint32_t count;
    VarsValue value;
    VarsInitNode* next;
};

// The bounds of an array, the first dimension first.
struct VarsDimension {
    int16_t low;
    int16_t high;
    VarsDimension* next;
};

inline constexpr uint32_t kVarsNameLength = 79;
inline constexpr uint32_t kVarsCommentLength = 79;

struct VarsItem {
    VarsSection section = VarsSection::None;
    char name[kVarsNameLength + 1] = {}; // without '#'; it may be a keyword or an address
    VarsType type = VarsType::None;
    uint16_t blockNumber = 0; // of an instance or a user data type
    uint16_t count = 0;       // STRUCT: its components; STRING: its maximum length + 2
    char comment[kVarsCommentLength + 1] = {};

    // Filled by vars_read_item and ignored by vars_write_item. A type of up to 32 bits always has its value, if only
    // the default. An array's list comes with the ARRAY item and with its element item. Pointers belong to the list.
    VarsValueKind valueKind = VarsValueKind::None;
    VarsValue initialValue = 0;
};

struct VarsInfo {
    uint32_t itemCount = 0; // with element items and closing items
};

inline constexpr uint32_t kVarsAttributeNameLength = 24;
inline constexpr uint32_t kVarsAttributeValueLength = 254;

struct VarsAttribute {
    char name[kVarsAttributeNameLength + 1] = {};
    char value[kVarsAttributeValueLength + 1] = {};
};

struct VarsAttributeList {
    uint32_t count = 0;
    VarsAttribute* items = nullptr;
};

// The name is already taken in its structure or in the interface, ignoring case.
inline constexpr int32_t kVarsDuplicateName = static_cast<int32_t>(0xFFDE004E);
// Structures are nested to more than 8 levels.
inline constexpr int32_t kVarsNestedTooDeep = static_cast<int32_t>(0xFFDE0051);
// An instance of the function block would exceed 64 KiB.
inline constexpr int32_t kVarsInstanceTooLarge = static_cast<int32_t>(0xFFDE0076);

extern "C" {

int32_t vars_init();
int32_t vars_exit();

// Makes an empty list for a block, through whose folder and set the blocks that it refers to are found.
// `reserved` may be null; it receives 0.
int32_t vars_create(uint32_t* list, uint32_t block, uint8_t* reserved);
// Sets the handle to 0.
int32_t vars_delete(uint32_t* list);

int32_t vars_info(uint32_t list, VarsInfo* info);
// The mode of these two has no effect. Items are written in the order of their numbers. An item that is refused with
// kVarsDuplicateName still takes its number, so that the rest can be checked; such a list gives no text and no bytes.
int32_t vars_read_item(uint32_t list, uint32_t number, VarsItem* item, uint8_t mode);
int32_t vars_write_item(uint32_t list, uint16_t number, const VarsItem* item, uint8_t mode);
// The position of the item's declaration among the top-level ones, from 1.
int32_t vars_item_to_para(uint32_t list, uint16_t number, uint16_t* position);

// These two take over the memory, which comes from compif_alloc, also when they fail. An array gets its bounds (up to
// six) and its list of values (null, or shorter than the array) on the ARRAY item, the list after the element item has
// been written.
int32_t vars_attach_dimensions(uint32_t list, uint16_t number, VarsDimension* dimensions);
int32_t vars_attach_initvalue(uint32_t list, uint16_t number, VarsValue value);
// The chain belongs to the list.
int32_t vars_get_dimensions(uint32_t list, uint16_t number, const VarsDimension** dimensions);

// The mode has no effect.
int32_t vars_item_write_attribute(uint32_t list, uint16_t number, const VarsAttribute* attribute, uint8_t mode);
// Gives a copy of the attributes, in the order written, which vars_delete_attribute_list frees.
int32_t vars_item_read_attribute_list(uint32_t list, uint16_t number, VarsAttributeList* attributes);
int32_t vars_delete_attribute_list(VarsAttributeList* attributes);

// The interface bytes. They depend on all that decides an instance's image, in nested types and instances too, and not
// on comments, attributes or temporaries. `length` is the buffer's size on entry and the bytes' on return. The flags
// have no effect.
int32_t vars_create_ssb(uint32_t list, uint8_t* buffer, uint32_t* length, uint8_t flags);
}
