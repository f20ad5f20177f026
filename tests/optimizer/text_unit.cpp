// Reads and lists instructions by one table of forms.
#include "text_unit.h"

#include "optimizer/editing/instructions.h"
#include "optimizer/folding/value.h"

#include <fmt/format.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace test {
namespace {

using namespace optimizer;
using Code = INSTR_CODE;
using Type = RG_DATA_TYPES;
using Words = std::vector<std::string>;

/// Z, A and B stand for Z, Q1 and Q2.
constexpr std::pair<Code, std::string_view> kForms[] = {
    {Code::And, "Z := A AND B"},
    {Code::Or, "Z := A OR B"},
    {Code::Xor, "Z := A XOR B"},
    {Code::RotateLeft, "Z := A ROL B"},
    {Code::RotateRight, "Z := A ROR B"},
    {Code::ShiftLeft, "Z := A SHL B"},
    {Code::ShiftRight, "Z := A SHR B"},
    {Code::Mod, "Z := A MOD B"},
    {Code::Add, "Z := A + B"},
    {Code::Sub, "Z := A - B"},
    {Code::Mul, "Z := A * B"},
    {Code::Div, "Z := A / B"},
    {Code::Equal, "Z := A = B"},
    {Code::NotEqual, "Z := A <> B"},
    {Code::GreaterEqual, "Z := A >= B"},
    {Code::Greater, "Z := A > B"},
    {Code::LessEqual, "Z := A <= B"},
    {Code::Less, "Z := A < B"},
    {Code::Neg, "Z := NEG A"},
    {Code::Not, "Z := NOT A"},
    {Code::Round, "Z := ROUND A"},
    {Code::Trunc, "Z := TRUNC A"},
    {Code::Abs, "Z := ABS A"},
    {Code::ArcCos, "Z := ACOS A"},
    {Code::ArcSin, "Z := ASIN A"},
    {Code::ArcTan, "Z := ATAN A"},
    {Code::Cos, "Z := COS A"},
    {Code::Exp, "Z := EXP A"},
    {Code::Ln, "Z := LN A"},
    {Code::Sin, "Z := SIN A"},
    {Code::Sqrt, "Z := SQRT A"},
    {Code::Tan, "Z := TAN A"},
    {Code::Convert, "Z := conv A"},
    {Code::Cast, "Z := cast A"},
    {Code::MoveBlock, "Z := block A"},
    {Code::Move, "Z := A"},
    {Code::Index, "Z := A [ B ]"},
    {Code::Select, "Z := A . B"},
    {Code::Reference, "Z := A at B"},
    {Code::IndexPrologue, "dim A B"},
    {Code::Label, "label A"},
    {Code::Jump, "goto A"},
    {Code::JumpIfTrue, "goto A if B"},
    {Code::JumpIfFalse, "goto A unless B"},
    {Code::Call, "call A"},
    {Code::Call, "call A B"},
    {Code::FcInputParam, "in Z A"},
    {Code::FcOutputParam, "out Z A"},
    {Code::FbInputParam, "put A Z B"},
    {Code::FbOutputParam, "get Z A B"},
    {Code::TmpBorn, "born Z"},
    {Code::TmpBorn, "born Z A"},
    {Code::TmpDied, "died A"},
    {Code::TestOperands, "show Z A B"},
    {Code::TestStatement, "statement A"},
};

constexpr std::pair<Type, std::string_view> kTypes[] = {
    {Type::Bool, "BOOL"},      {Type::Byte, "BYTE"},     {Type::Char, "CHAR"},        {Type::Word, "WORD"},
    {Type::Int, "INT"},        {Type::DWord, "DWORD"},   {Type::DInt, "DINT"},        {Type::Real, "REAL"},
    {Type::Date, "D"},         {Type::TimeOfDay, "TOD"}, {Type::Time, "TIME"},        {Type::JvTime, "JVTIME"},
    {Type::DateAndTime, "DT"}, {Type::String, "STRING"}, {Type::BlockDb, "BLOCK_DB"}, {Type::Timer, "TIMER"},
};

Type typeNamed(std::string_view name)
{
    const auto* row = std::ranges::find(kTypes, name, [](const auto& type) { return type.second; });
    if (row == std::end(kTypes))
        throw std::invalid_argument("no type " + std::string(name));
    return row->first;
}

Words split(std::string_view text, char separator)
{
    Words words;
    std::istringstream in{std::string(text)};
    for (std::string word; std::getline(in, word, separator);) {
        if (word.find_first_not_of(' ') != std::string::npos)
            words.push_back(word);
    }
    return words;
}

std::optional<POS_TYPE> placeOf(const std::string& word)
{
    const size_t place = word.size() == 1 ? std::string_view("ZAB").find(word[0]) : std::string_view::npos;
    return place == std::string_view::npos ? std::nullopt : std::optional(static_cast<POS_TYPE>(place));
}

bool holdsNumber(Code code, POS_TYPE place)
{
    if (code == Code::Select || code == Code::IndexPrologue)
        return place == POS_TYPE::Q2;
    const bool hasLabel = code == Code::Label || code == Code::TestStatement || BCInstruction(code).isAnyJump();
    return code == Code::TestOperands || (hasLabel && place == POS_TYPE::Q1);
}

bool namesTemporary(const std::string& word)
{
    return word.size() > 1 && word[0] == 't' && std::isdigit(word[1]);
}

OwnedOp parseConstant(BCode& code, const std::string& word)
{
    int year = 0, month = 0, day = 0, milliseconds = 0;
    if (word == "NIL")
        return std::make_unique<BCAnyConst>();
    if (word == "TRUE" || word == "FALSE")
        return std::make_unique<BCBoolConst>(word == "TRUE");
    if (word[0] == '\'') {
        std::string text = word.substr(1, word.size() - 2);
        std::ranges::replace(text, '_', ' ');
        return makeConstant(code, Value::ofString(text));
    }
    if (std::sscanf(word.c_str(), "D#%d-%d-%d", &year, &month, &day) == 3)
        return std::make_unique<BCCST>(code.getConstList().add(std::make_unique<BCDateConst>(day, month, year)));
    if (std::sscanf(word.c_str(), "DT#%d-%d-%d+%d", &year, &month, &day, &milliseconds) == 4) {
        const BCDTConst moment(BCDateConst(day, month, year), BCTODConst(milliseconds));
        return std::make_unique<BCCST>(code.getConstList().add(moment.newCopy()));
    }
    if (const size_t mark = word.find('#'); mark != std::string::npos)
        return makeConstant(code, {typeNamed(word.substr(0, mark)), std::stoll(word.substr(mark + 1))});
    if (word.find('.') != std::string::npos)
        return makeConstant(code, Value::ofReal(std::stof(word)));
    return std::make_unique<BCIntConst>(std::stoi(word));
}

std::string textOf(const BCDateConst& date)
{
    return fmt::format("{}-{:02}-{:02}", date.getYear(), date.getMonth(), date.getDay());
}

std::string constantText(const BCInstructionOp& operand)
{
    const std::optional<Value> value = valueOf(operand);
    if (!value)
        return "NIL";
    switch (value->type) {
    case Type::Bool: return value->integer ? "TRUE" : "FALSE";
    case Type::Int: return std::to_string(value->integer);
    case Type::Real: return fmt::format("{:#}", value->real);
    case Type::String: return "'" + value->text + "'";
    case Type::Date: return "D#" + textOf(*static_cast<const BCDateConst*>(constantOf(&operand)));
    case Type::DateAndTime: {
        const auto& moment = *static_cast<const BCDTConst*>(constantOf(&operand));
        return fmt::format("DT#{}+{}", textOf(moment.getDate()), moment.getTOD().getValue());
    }
    default:
        const auto* type = std::ranges::find(kTypes, value->type, [](const auto& row) { return row.first; });
        return fmt::format("{}#{}", type->second, value->integer);
    }
}

RGTypeRef obviousResultType(const BCInstruction& definition, const RGTypeTab& types)
{
    const Code code = definition.getInstrCode();
    if (code >= Code::Equal && code <= Code::Less)
        return types.getTypeRef(Type::Bool);
    const BCInstructionOp& source = code == Code::FbOutputParam ? *definition.getQ2Op() : *definition.getQ1Op();
    const RGTypeRef type = isConstant(&source) ? types.getTypeRef(source.getDataType()) : typeOf(source);
    if (code == Code::Index)
        return asArray(type)->getElemTypeRef();
    if (code == Code::Select)
        return asStructured(type)->getStructuredComp(numberOf(*definition.getQ2Op()))->getTypeRef();
    return type;
}

bool hasFormOf(const BCInstruction& instruction, Code code, std::string_view form)
{
    const auto occupied = [&](POS_TYPE place) { return operandAt(instruction, place) != nullptr; };
    return instruction.getInstrCode() == code &&
           std::ranges::count_if(kPositions, occupied) ==
               std::ranges::count_if(split(form, ' '), [](const auto& word) { return placeOf(word).has_value(); });
}

} // namespace

TextUnit::TextUnit(std::string_view instructions) : operands_(declareOperands(code))
{
    uint16_t line = 0;
    for (const std::string& instruction : split(instructions, ';'))
        parseInstruction(split(instruction, ' '), ++line);
    for (const auto& [occurrence, status] : statusesByOrder())
        const_cast<BCTMP*>(occurrence)->setStatus(status);
}

void TextUnit::parseInstruction(const Words& words, uint16_t line)
{
    const auto* row = std::ranges::find_if(kForms, [&](const auto& candidate) {
        return std::ranges::equal(split(candidate.second, ' '), words, [](const auto& wanted, const auto& word) {
            return placeOf(wanted) || wanted == word;
        });
    });
    if (row == std::end(kForms))
        throw std::invalid_argument(fmt::format("no instruction: {}", fmt::join(words, " ")));
    const Words form = split(row->second, ' ');
    auto instruction = std::make_unique<BCInstruction>(row->first);
    for (const POS_TYPE place : {POS_TYPE::Q1, POS_TYPE::Q2, POS_TYPE::Z}) {
        const size_t index = std::ranges::find(form, place, placeOf) - form.begin();
        if (index == form.size())
            continue;
        const bool shown = words[index].ends_with('?');
        const std::string word = words[index].substr(0, words[index].size() - shown);
        OwnedOp operand;
        if (holdsNumber(row->first, place))
            operand = std::make_unique<BCNUM>(word == "-" ? kNoTestOperand : std::stoi(word));
        else
            operand = namesTemporary(word) ? defineTemporary(word, *instruction).newCopy() : parseOperand(word);
        operand->setTestFlag(shown);
        operand->setTextPos(RGTextPos(line, index + 1));
        setOperand(*instruction, place, *operand);
    }
    code.getInstrList().putRight(std::move(instruction));
}

OwnedOp TextUnit::parseOperand(const std::string& word)
{
    const auto named = operands_.find(word);
    return named == operands_.end() ? parseConstant(code, word) : std::make_unique<BCOPD>(named->second);
}

BCTMP TextUnit::defineTemporary(const std::string& word, const BCInstruction& definition)
{
    const uint32_t number = std::stoul(word.substr(1));
    if (temporaries_.contains(number))
        return temporaries_.at(number);
    const size_t colon = word.find(':');
    const RGTypeRef type = colon == std::string::npos ? obviousResultType(definition, code.getTypeTab())
                                                      : code.getTypeTab().getTypeRef(typeNamed(word.substr(colon + 1)));
    BCTMP temporary(type.ptr() ? ::dataTypeOf(type) : Type::String, number, STATUS_TYPE::Born, AREA_TYPE::General,
                    type);
    const Code made = definition.getInstrCode();
    if (made == Code::Index || made == Code::Select || made == Code::Reference || made == Code::Cast ||
        (made == Code::FbOutputParam && temporary.getDataType() >= Type::Array))
        temporary.setRefrFlag(REFR_VAL::Refr);
    tmpCounter = std::max(tmpCounter, number + 1);
    return temporaries_.emplace(number, temporary).first->second;
}

std::map<const BCTMP*, STATUS_TYPE> TextUnit::statusesByOrder() const
{
    std::map<uint32_t, std::vector<const BCTMP*>> occurrences;
    for (const BCInstruction* instruction : code.getInstrList()) {
        for (const POS_TYPE place : {POS_TYPE::Q1, POS_TYPE::Q2, POS_TYPE::Z}) {
            if (const BCTMP* temporary = asTemporary(operandAt(*instruction, place)))
                occurrences[temporary->getTmpNo()].push_back(temporary);
        }
    }
    std::map<const BCTMP*, STATUS_TYPE> statuses;
    for (const auto& [number, life] : occurrences) {
        for (const BCTMP* occurrence : life)
            statuses[occurrence] = STATUS_TYPE::Live;
        statuses[life.back()] = STATUS_TYPE::LastUse;
        statuses[life.front()] = STATUS_TYPE::Born;
    }
    return statuses;
}

std::string TextUnit::textOf(const BCInstructionOp& operand) const
{
    if (const BCTMP* temporary = asTemporary(&operand))
        return (temporary->getLAreaFlag() == AREA_TYPE::LocalData ? "l" : "t") + std::to_string(temporary->getTmpNo());
    if (const BCNUM* number = asNumber(&operand))
        return number->getValue() == kNoTestOperand ? "-" : std::to_string(number->getValue());
    const BCOperand* entry = operandOf(&operand);
    if (!entry)
        return constantText(operand);
    for (const auto& [name, reference] : operands_) {
        if (reference.ptr() == entry)
            return name;
    }
    if (const auto* block = dynamic_cast<const BCBlock*>(entry))
        return fmt::format("{}{}", entry->isA() == OperandClass::SFC ? "SFC" : "FC", block->getBlockNo());
    return std::string(dynamic_cast<const BCParFC&>(*entry).getSSBRef().ptr()->getName().view());
}

std::string TextUnit::listing() const
{
    const std::map<const BCTMP*, STATUS_TYPE> statuses = statusesByOrder();
    Words lines;
    for (const BCInstruction* instruction : code.getInstrList()) {
        const auto* row = std::ranges::find_if(
            kForms, [&](const auto& candidate) { return hasFormOf(*instruction, candidate.first, candidate.second); });
        Words words = split(row == std::end(kForms) ? "malformed" : row->second, ' ');
        for (std::string& word : words) {
            if (!placeOf(word))
                continue;
            const BCInstructionOp& operand = *operandAt(*instruction, *placeOf(word));
            word = textOf(operand) + (isShown(&operand) ? "?" : "");
            if (const BCTMP* temporary = asTemporary(&operand);
                temporary && temporary->getStatus() != statuses.at(temporary))
                word += std::array{"(born)", "(live)", "(last)"}.at(static_cast<size_t>(temporary->getStatus()));
        }
        lines.push_back(fmt::format("{}", fmt::join(words, " ")));
    }
    return fmt::format("{}", fmt::join(lines, "; "));
}

} // namespace test
