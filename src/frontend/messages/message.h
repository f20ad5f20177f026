// The front end's message numbers. Their texts are in the suite's message catalogue.
// A comment names the texts that a message takes after line and column.
#pragma once

#include <cstdint>

namespace frontend {

enum class Message : int32_t {
    // Words and literals
    NameCut = 4096, // warning; the name
    MalformedNumber = 4112,
    InvalidCharacter = 4113,
    InvalidTime = 4115,
    InvalidDate = 4126,
    NoLeapYear = 4129,
    InvalidTimeOfDay = 4130,
    UnknownLiteralPrefix = 4131,
    LiteralDoesNotFit = 4132,
    CommentNotClosed = 4147,
    CommentNotOpened = 4148,
    NumberTooLarge = 4149,
    InvalidDigit = 4150,
    ExponentExpected = 4152,
    FractionExpected = 4154,
    LineTooLong = 4156,
    InvalidEscape = 4158,
    StringNotClosed = 4159,
    StringTooLong = 4161,
    RealTooLarge = 4164,
    DateTimeSeparatorExpected = 4166,
    RealTooSmall = 4167,
    BlockNumberTooLarge = 4172,
    InvalidBitNumber = 4173,
    AddressTooLarge = 4175,
    DataBlockZero = 4176,
    MisplacedBraces = 4950,

    // The frame of a block and its attributes
    UnexpectedEndOfSource = 4162,
    TextAfterBlock = 4163,
    WrongBlockName = 4193,
    SectionNotAllowed = 4231,
    WrongBlockFrame = 4240,
    FunctionValueNotAssigned = 4452,
    TitleEqualsExpected = 4648,
    AttributeStringExpected = 4649,
    AttributeColonExpected = 4656,
    AttributeValueExpected = 4657,
    InvalidVersion = 4658,
    AttributeRepeated = 4659,
    TitleNotFirst = 4660,
    SystemAttributeSeparatorExpected = 4944,
    SystemAttributesNotClosed = 4945,
    SystemAttributeNameExpected = 4946,
    SystemAttributeAssignExpected = 4948,
    SystemAttributeValueExpected = 4949,

    // Syntax
    ColonExpected = 4368,
    DeclarationSemicolonExpected = 4369,
    RightParenthesisExpected = 4370,
    IdentifierExpected = 4372,
    AssignExpected = 4373,
    ConstantExpected = 4376,
    StatementExpected = 4377,
    AssignmentExpected = 4378,
    LabelExpected = 4379,
    StatementSemicolonExpected = 4380,
    MalformedIf = 4381,
    MalformedCase = 4385,
    MalformedFor = 4389,
    MalformedWhile = 4393,
    MalformedRepeat = 4395,
    InvalidExpression = 4397,
    ComponentExpected = 4398,
    LeftBracketExpected = 4401,
    RightBracketExpected = 4402,
    OfExpected = 4403,
    EndStructExpected = 4405,
    RangeExpected = 4408,
    ComponentNameExpected = 4409,

    // Declarations and constants
    ArrayNamedLikeArea = 4234,
    InvalidType = 4406,
    ConstantOutOfRange = 4458,
    NestedTooDeeply = 4459,
    TooManyDimensions = 4461,
    DataTooLarge = 4477,
    InvalidView = 4481,
    ViewNotAllowed = 4482,
    TypeNotAllowedInSection = 4483,
    InvalidStringLength = 4484,
    IntConstantExpected = 4485,
    NotANumber = 4492,
    SignNotAllowed = 4494,
    NotAConstant = 4495,
    ConstantOperandMissing = 4609,
    OperatorNotDefined = 4610,
    DivisionByZero = 4612,
    InvalidBounds = 4616,
    NameInUse = 4626, // the name
    SingleNameExpected = 4641,

    // Initial values
    InitialValueAssignExpected = 4463,
    InitialValueIgnored = 4464, // warning
    WrongConstantType = 4468,
    InitialValueNotAllowed = 4640,
    InvalidInitialValue = 4642,
    TooManyInitialValues = 4643,
    RepetitionNotClosed = 4644,
    RepetitionNotOpened = 4645,
    InitialValueSeparatorExpected = 4646,
    InvalidRepetition = 4647,

    // Operands and expressions
    StringMayBeCut = 4100, // warning
    NotDeclared = 4448,    // the name
    SubscriptsNestedTooDeeply = 4460,
    ConditionNotBool = 4470,
    InvalidOperands = 4471,
    PeriodNotAllowed = 4472,
    InvalidDataBlockAccess = 4473,
    SubscriptNotInteger = 4476,
    SubscriptOutOfRange = 4486,
    IncompatibleTypes = 4498,
    NotAssignable = 4499,
    AreaNotIndexable = 4614,
    NotAnArray = 4618,
    SubscriptOutOfBounds = 4620,
    NotAStructure = 4621,
    NoSuchComponent = 4622, // the name
    InvalidUseOfName = 4625,
    UndefinedPower = 4627,
    BitSubscriptMissing = 4639,

    // Statements
    InvalidForType = 4672,
    ZeroStep = 4673,
    LoopNeverEntered = 4678,         // warning
    LoopWithStepNeverEntered = 4679, // warning
    SelectorNotInt = 4685,
    NotInLoop = 4688,
    LabelNotDeclared = 4689, // the name
    JumpIntoClosedList = 4690,
    JumpTargetUnreachable = 4691,
    InvalidCaseValue = 4693,
    LabelPlacedTwice = 4695,
    InvalidControlVariable = 4700,

    // Calls
    FunctionValueMisused = 4199,
    ParameterMissing = 4450, // the name
    NotAFunction = 4456,     // the name
    RecursiveUse = 4457,
    NoSuchParameter = 4491, // the name
    InvalidGenericParameters = 4504,
    ParameterRepeated = 4511, // the name
    CallNameIsLocal = 4663,   // the name
    ActualCannotBePassed = 4664,
    ResultCannotBePassed = 4665,
    VariableExpected = 4758,

    // The project
    ObjectSetNotClosed = 4021,
    SymbolServerFailed = 4097, // the parameter, the attribute
    SymbolNotFound = 4181,     // the name
    SymbolTooLong = 4182,
    NoSymbolTable = 4185,
    SymbolTableNotOpened = 4186,
    BlockNotFound = 4201, // the name
    DimensionsRefused = 4619,
    InstanceNotGenerated = 4631, // warning
    InterfaceNotFound = 4632,
    CalledBlockFailed = 4633,     // the name
    InstanceOfOtherBlock = 4662,  // warning
    TypeNotFound = 4912,          // the name
    InterfaceNameRepeated = 4917, // the name
    AttributeRefused = 4919,      // the name
    AttributesNotAllowed = 4920,  // the name
    ArrayValuesRefused = 4921,
    AttributeUnknown = 4923,      // the name, the attribute
    AttributeValueRefused = 4924, // the name, the attribute
    InterfaceOutOfDate = 4928,    // warning
    ProgramSymbolsNotFound = 8451,
    CalledBlockNotStored = 8460, // the name
    InterfaceNotWritten = 12816,

    // Limits
    TooManyOperands = 4738,
    TooManyTypeNames = 4739,
    TooManyTypes = 4740,
    CallsNestedTooDeeply = 4741,
    StackFull = 4743,
    TooManyLabels = 4744,
    TooManyIdentifiers = 4745,
    TooManyConstants = 4753,
    TooManyConstantValues = 4754,
    TooManyArrayBounds = 4755,
    StringPoolFull = 4756,
    ErrorLimitReached = 8193, // the limit
    TooManyTemporaries = 20534,
    ComponentNotObservable = 20536, // warning

    // The compiler itself
    FlagsNotCreated = 4418,
    BuiltinTypeRepeated = 4488,
    UnknownTypeCode = 4490,
    StatementsAbandoned = 4913,
    InternalError = 4914, // optionally a detail, such as the name of a missing file
    NoStorage = 4954,
    OutOfMemory = 8447,
    SystemError = 8448,
};

} // namespace frontend
