// What can be wrong with declarations. The numbers are those of the message catalogue.
#pragma once

#include <cstdint>
#include <string>

namespace compif {

enum class Fault : int32_t {
    // Words and literals
    NameCut = 4096,
    MalformedNumber = 4112,
    InvalidCharacter = 4113,
    InvalidTime = 4115,
    InvalidDate = 4126,
    NoLeapYear = 4129,
    InvalidTimeOfDay = 4130,
    UnknownLiteralPrefix = 4131,
    LiteralDoesNotFit = 4132,
    CommentNotClosed = 4147,
    NumberTooLarge = 4149,
    InvalidDigit = 4150,
    ExponentExpected = 4152,
    FractionExpected = 4154,
    InvalidEscape = 4158,
    StringNotClosed = 4159,
    StringTooLong = 4161,
    RealTooLarge = 4164,
    DateTimeSeparatorExpected = 4166,
    RealTooSmall = 4167,

    // The frame of a block and its attributes
    BlockNumberTooLarge = 4172,
    DataBlockZero = 4176,
    SymbolNotFound = 4181,
    WrongBlockFrame = 4240,
    TitleEqualsExpected = 4648,
    HeaderStringExpected = 4649,
    HeaderColonExpected = 4656,
    HeaderValueExpected = 4657,
    InvalidVersion = 4658,
    HeaderRepeated = 4659,
    AttributeSeparatorExpected = 4944,
    AttributeNameExpected = 4946,
    AttributeAssignExpected = 4948,
    AttributeValueExpected = 4949,

    // Declarations
    ArrayNamedLikeAddress = 4234,
    ColonExpected = 4368,
    SemicolonExpected = 4369,
    IdentifierExpected = 4372,
    LeftBracketExpected = 4401,
    RightBracketExpected = 4402,
    OfExpected = 4403,
    EndStructExpected = 4405,
    InvalidType = 4406,
    RangeExpected = 4408,
    MemberNameExpected = 4409,
    TypeContainsItself = 4457,
    NestedTooDeeply = 4459,
    TooManyDimensions = 4461,
    DataTooLarge = 4477,
    InvalidStringLength = 4484,
    IntConstantExpected = 4485,
    InvalidBounds = 4616,
    NameInUse = 4626,
    FunctionBlockNotFound = 4632,
    DataTypeNotFound = 4912,

    // Initial values and assignments
    AssignExpected = 4373,
    ConstantExpected = 4376,
    ConstantOutOfRange = 4458,
    WrongConstantType = 4468,
    SignNotAllowed = 4494,
    NotAnArray = 4618,
    SubscriptOutOfBounds = 4620,
    NotAStructure = 4621,
    NoSuchMember = 4622,
    ValueNotAllowed = 4640,
    TooManyValues = 4643,
    RepetitionNotClosed = 4644,
    RepetitionNotOpened = 4645,
    ValueSeparatorExpected = 4646,
    InvalidRepetition = 4647,

    // The project
    BlockNotStored = 8455,
};

constexpr bool isWarning(Fault fault)
{
    return fault == Fault::NameCut;
}

struct Position {
    uint32_t line = 1;
    uint32_t column = 1;

    bool operator==(const Position&) const = default;
};

// Thrown where the fault is found, and reported where reading can go on.
struct SourceError {
    Fault fault = Fault::InvalidCharacter;
    Position position = {};
    std::string name = {}; // for the messages that name something
    std::string more = {}; // what a message says behind the name, where it says more
};

} // namespace compif
