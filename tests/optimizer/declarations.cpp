// What the instructions of a TextUnit may name. It has operands of every class, so it is no block that could exist.
#include "text_unit.h"

namespace test {
namespace {

using enum RG_DATA_TYPES;
using Kind = RG_BLOCK_KIND;

// Builds the operands that instruction texts refer to by name. Its helpers put types, variable
// entries and interfaces into the lists of one BCode and register an operand for each name in
// `named`. The functions behind the class use them to declare locals and statics, then globals,
// then parameters, and declareOperands() hands the finished map to the caller. The order of the
// locals matters, because a view refers to its variable by number.
class Declarations {
public:
    // The elementary types must be in the type table before type() can look one up.
    explicit Declarations(BCode& code) : code_(code) { code.initElemTypes(); }

    RGTypeRef type(RG_DATA_TYPES elementary) const { return code_.getTypeTab().getTypeRef(elementary); }
    RGTypeRef string(uint8_t length) const { return code_.getTypeTab().add(std::make_unique<RGStringDesc>(length)); }

    RGTypeRef array(int32_t lower, int32_t upper, const RGTypeRef& element) const
    {
        // An array has one dimension here, and further ones are arrays as elements, so a text can
        // stop at a row of grid. Both bounds belong to the array: 1 to 10 makes ten elements.
        auto descriptor = std::make_unique<RGArrayDesc>(element);
        descriptor->addDim(lower, upper);
        return code_.getTypeTab().add(std::move(descriptor));
    }

    RGTypeRef pair(const RGTypeRef& first, const RGTypeRef& second) const
    {
        // Texts name components by their position from 1, as in "rec . 2", so the order of these
        // calls counts and the names do not.
        auto descriptor = std::make_unique<RGStructDesc>();
        descriptor->addComp("first", first);
        descriptor->addComp("second", second);
        return code_.getTypeTab().add(std::move(descriptor));
    }

    RGTypeRef instanceOf(uint16_t block) const
    {
        return code_.getTypeTab().add(std::make_unique<RGInstanceDesc>(block, Kind::FB, &code_.getSSBList()));
    }

    template <typename Operand, typename... Arguments>
    void add(const char* name, Arguments... arguments)
    {
        // The operand list takes ownership, and the map keeps what add() returns for the new
        // entry.
        named.emplace(name, code_.getOpList().add(std::make_unique<Operand>(arguments...)));
    }

    void local(std::initializer_list<const char*> names, const RGTypeRef& type, uint16_t viewOf = 0)
    {
        for (const char* name : names) {
            const BCLDRef entry = code_.getLDDList().add(std::make_unique<BCLDEntry>(name, type));
            // The number is that of the variable whose storage this one shares, and 0 marks a
            // variable of its own.
            entry.ptr()->setViewVarNo(viewOf);
            add<BCoLDD>(name, entry);
        }
    }

    void staticVariable(const char* name, const RGTypeRef& type)
    {
        add<BCoLSD>(name, code_.getLSDList().add(std::make_unique<BCLDEntry>(name, type)));
    }

    /// Each has an interface of its own.
    template <typename Operand>
    void parameter(const char* name, const RGTypeRef& type)
    {
        // The base class of the operand decides between a function block and a function, and with
        // it the type of the interface entry.
        constexpr Kind kind = std::is_base_of_v<BCParFB, Operand> ? Kind::FB : Kind::FC;
        using Entry = std::conditional_t<kind == Kind::FB, BCFBEntry, BCFCEntry>;
        // Numbers from 100 on keep these interfaces apart from the blocks 1 and 2 that the globals
        // and instances name.
        BCSSB* interface = code_.getSSBList().newSSB(nextBlock_++, kind);
        add<Operand>(name, kind, interface->add(std::make_unique<Entry>(name, type, PARAM_KIND::Input)));
    }

    NamedOperands named;

private:
    BCode& code_;
    uint16_t nextBlock_ = 100;
};

void declareVariables(Declarations& d, const RGTypeRef& record)
{
    // x has to remain the first local: xView below refers to it by the number 1, and the tests of
    // eliminations rely on a write to xView changing x.
    d.local({"x", "y", "a", "b", "i", "j"}, d.type(Int));
    d.local({"xView"}, d.type(Int), 1);
    d.local({"g", "h"}, d.type(Bool));
    d.local({"w"}, d.type(Word));
    d.local({"r", "r2"}, d.type(Real));
    d.local({"span"}, d.type(Time));
    d.local({"day"}, d.type(Date));
    d.local({"stamp"}, d.type(DateAndTime));
    d.local({"s", "s2"}, d.string(20));
    d.local({"anyVar"}, d.type(Any));
    d.local({"tab"}, d.array(1, 10, d.type(Int)));
    d.local({"grid"}, d.array(1, 3, d.array(1, 4, d.type(Int))));
    // The inner index starts at 0 while the outer starts at 1, so both kinds of lower bound occur
    // in one path.
    d.local({"bits"}, d.array(1, 3, d.array(0, 9, d.type(Bool))));
    d.local({"cube"}, d.array(1, 2, d.array(1, 3, d.array(0, 9, d.type(Bool)))));
    d.local({"names"}, d.array(0, 2, d.string(3)));
    d.local({"rec"}, record);
    d.local({"nest"}, d.pair(d.type(DInt), d.array(1, 3, d.array(1, 2, record))));
    // The range check of the address conversion looks for this variable and combines its results
    // into it.
    d.local({"OK"}, d.type(Bool));
    d.staticVariable("stat", d.type(Int));
    d.staticVariable("statTab", d.array(1, 10, d.type(Int)));
    // The block number is that of FB2, so "call FB2 inst" finds a matching instance.
    d.staticVariable("inst", d.instanceOf(2));
    d.staticVariable("insts", d.array(1, 2, d.instanceOf(2)));
}

void declareGlobals(Declarations& d)
{
    // Addresses are in bits. MB1 at 8 lies inside MW0, which covers 0 to 15, and MW2 starts behind
    // both at 16. Tests use this to tell a write that overlaps from one that does not.
    d.add<BCoM>("MW0", 0u, d.type(Word));
    d.add<BCoM>("MB1", 8u, d.type(Byte));
    d.add<BCoM>("MW2", 16u, d.type(Word));
    d.add<BCoPA>("PQW0", 0u, d.type(Word));
    d.add<BCoMFL>("ENO", uint16_t{1});
    d.add<BCoT>("T1", uint16_t{1});
    d.add<BCoFC>("FC1", uint16_t{1});
    d.add<BCoFB>("FB2", uint16_t{2});
    d.add<BCoDB>("DB2", uint16_t{2});
}

void declareParameters(Declarations& d, const RGTypeRef& record)
{
    // Names with "own" stand for parameters of the block being optimized, and those with "fc." or
    // "fb." for parameters of a block that it calls.
    d.parameter<BCoFCEP>("ownIn", d.type(Int));
    d.parameter<BCoFCEP>("ownTimer", d.type(Timer));
    d.parameter<BCoFCEP>("ownNames", d.array(0, 2, d.string(3)));
    d.parameter<BCoFCAP>("ownOut", d.type(Int));
    d.parameter<BCoFCAP>("ownText", d.string(254));
    d.parameter<BCoSFCEP>("fc.in", d.type(Int));
    d.parameter<BCoSFCEP>("fc.rec", record);
    d.parameter<BCoSFCEP>("fc.text", d.string(254));
    d.parameter<BCoSFCEP>("fc.any", d.type(Any));
    d.parameter<BCoSFCDP>("fc.io", d.type(Int));
    d.parameter<BCoSFCAP>("fc.out", d.type(Int));
    d.parameter<BCoSFCAP>("fc.word", d.type(Word));
    d.parameter<BCoSFCAP>("fc.name", d.string(254));
    d.parameter<BCoSFBEP>("fb.text", d.string(20));
    d.parameter<BCoSFBDP>("fb.io", d.type(Int));
    d.parameter<BCoSFBAP>("fb.name", d.string(20));
    d.parameter<BCoSFBEP>("fb.any", d.type(Any));
    d.add<BCoICEP>("timer.preset", uint16_t{1}, uint16_t{20}, d.type(Int));
}

} // namespace

NamedOperands declareOperands(BCode& code)
{
    Declarations declarations(code);
    // One record type serves rec, nest and fc.rec. Its INT starts at bit 16 behind the BYTE, which
    // the expected offsets depend on.
    const RGTypeRef record = declarations.pair(declarations.type(Byte), declarations.type(Int));
    declareVariables(declarations, record);
    declareGlobals(declarations);
    declareParameters(declarations, record);
    // The map is copied out because the builder ends here; the operands themselves stay in the
    // lists of the BCode.
    return declarations.named;
}

} // namespace test
