// The primitives that the handlers emit with: single items, jumps, and the loads and stores of any operand.
// "VKE" is the RLO, the result of the logic operation.
#pragma once

#include "codegen/list/appender.h"
#include "codegen/operands/operand.h"

#include <initializer_list>

namespace codegen {

// Reaching an operand may take the accumulators. With Akku1, what AKKU1 held survives: a load leaves it in AKKU2,
// any other access in AKKU1.
enum class Keep : uint8_t { Nothing, Akku1 };

// What fits in an item that goes through AR2; farther into the instance, AR2 is stepped.
inline constexpr BC_OFFSET kMaxAr2Offset = 0xFFFF;

class CGCodegen : public RGErrorState<CGCodegen, CodegenError> {
public:
    CGCodegen(CGAlistRegister& appender, CGRegAdmin& registers, CGTmpAdmin& temporaries, Options options,
              BC_OFFSET okFlagAddress);

    // What the current operation has loaded. Each intermediate instruction is one operation, and so is each parameter
    // that a call passes or takes back.
    struct Loaded {
        bool akku1 = false;
        bool akku2 = false; // a further operand, while AKKU1 held one already
        bool rlo = false;
        bool ar1 = false; // load found the operand there
        bool ar2 = false;
    };
    const Loaded& loaded() const { return loaded_; }
    void beginOperation();

    const Options& options() const { return options_; }
    CGRegAdmin& registers() { return registers_; }
    CGAlistRegister& appender() { return appender_; }

    // Single items (primitives.cpp)

    void awl(Operation operation) { appender_.add({operation}); }
    void awl(std::initializer_list<Operation> operations);
    void awl(Operation operation, Constant constant);
    void cmpAKKU2AKKU1(Condition condition, Operation comparison);
    // Sets the RLO to `AKKU1 condition constant`, and leaves the value in AKKU2.
    void compareWith(Constant constant, Condition condition, Operation comparison);

    Label newLabel() { return labels_.next(); }
    void label(Label label);
    void jumpLabel(Label label, Operation jump);

    void resetOkFlag();
    // The logic string must be open, by bit logic or by a comparison.
    void andOkFlag() { testBit({Operation::And}, okFlag_, Keep::Nothing); }
    const Operand& okFlag() const { return okFlag_; }

    // A new temporary that every store writes to the local data at once.
    Operand scratch(Type type) { return scratch(type, bitsOf(type)); }
    Operand scratch(Type type, BC_OFFSET bits) { return valueOf(temporaries_.createScratch(type, bits, false)); }
    // A new temporary with the run-time offset that AKKU1 holds.
    Temporary takeOffset();

    // AR2 is parked in one place of the local data, around calls and around accesses far into the instance.
    bool hasInstance() const { return registers_.holds(CGREGISTER::Di, kOwnInstance); }
    void saveAR2();
    void restoreAR2();

    // Values (values.cpp)

    // Whether a load would take the operand from that register.
    bool holds(CGREGISTER reg, const Operand& operand) const;
    bool heldAnywhere(const Operand& operand) const;

    void loadAKKU1(Constant constant) { awl(Operation::Load, constant); }
    void loadAKKU1(const Operand& operand, Keep keep = Keep::Nothing);
    void transferAKKU1(const Operand& destination);

    // The moves between registers leave the model of the registers to the appender. AKKU1 takes its value from
    // AKKU2, AR1 or AR2, and AKKU2 from AKKU1, AR1 or AR2.
    void loadAKKU1(CGREGISTER source);
    void loadAKKU2(CGREGISTER source);
    // The mirror: AKKU1 gives its value to AKKU2, AR1 or AR2, and AKKU2 to AKKU1, AR1 or AR2.
    void transferAKKU1(CGREGISTER target);
    void transferAKKU2(CGREGISTER target);
    void swapAKKU1AKKU2() { awl(Operation::SwapAccus); }
    // AR1 or AR2 into an operand. AKKU1 and AKKU2 keep what the operation has loaded into them.
    void transferAR(CGREGISTER source, const Operand& destination);
    // AKKU1 with a constant: OD takes a DWORD only, + any type.
    void orCst(Type type, uint32_t value);
    void addCst(Type type, uint32_t value) { awl(Operation::AddConstant, {type, value}); }
    void swapAR1AR2() { awl(Operation::SwapArs); }
    void duplicateAKKU1() { awl(Operation::Push); }

    // One operand for the RLO in each operation.
    void loadVKE(const Operand& operand, Keep keep = Keep::Nothing);
    // Loads and releases the operand, and leaves the logic string open for concatVKE.
    void beginLogicString(Operand& first);
    // `logic` is one of A, AN, O, ON, X and XN. The operation must have loaded the RLO.
    void concatVKE(const Operand& operand, Operation logic);
    void transferVKE(const Operand& destination);

    // Into whatever register holds the operand already, else into AKKU1; answers the register, AKKU1 to AR2.
    CGREGISTER load(const Operand& operand);
    // Through the RLO or AKKU1, as the type demands.
    void loadAKKU1OrVKE(const Operand& operand);
    void transfer(const Operand& destination);

    // Addressing (addressing.cpp)

    // The register that holds the block, which is opened if need be.
    CGREGISTER getDbRegister(uint16_t number);
    // Opens the block in DB or DI.
    void openDb(CGREGISTER reg, uint16_t number);
    // Where the instructions for timers, counters and OPN can read the number that a variable holds: the variable
    // itself, or else a copy.
    Operand readableNumber(const Operand& variable, Keep keep);
    // `number` is a literal block, timer or counter, or comes from readableNumber.
    Item itemForNumber(Operation operation, Area area, const Operand& number);
    void loadSlot(uint16_t position);

private:
    friend void refuse(Message message, const char* method);
    void markAccumulatorLoaded();

    std::optional<CGRegMem> reusableEntryOf(const Operand& operand) const;
    bool reuses(CGREGISTER reg, const CGRegMem& entry) const
    {
        return options_.optimize && registers_.holds(reg, entry);
    }
    bool loadAKKU1Reg(const CGRegMem& entry, Keep keep);
    void remember(CGREGISTER reg, const Operand& operand);
    void fetchVKE(const Operand& operand, Keep keep);
    void testBit(Item item, const Operand& operand, Keep keep);
    void store(CGREGISTER reg, const Operand& destination);
    bool canStoreAddressRegister(CGREGISTER source, const Operand& destination) const;
    void transferARThroughAKKU1(CGREGISTER source, const Operand& destination);
    void forgetStale(const Operand& destination);

    void access(Item item, const Operand& variable, Keep keep);
    void accessInstance(Item item, BC_OFFSET dis, uint16_t testOperand);
    Area openArea(const Address& address, Keep keep);
    void openDbIndirect(CGREGISTER reg, const Address& via, Keep keep);
    BC_OFFSET aimAr1(const Address& address, BC_OFFSET dis, Keep keep);
    bool ar1Holds(const Address& address) const;
    void loadBase(const Address& address, Keep keep);

    CGAlistRegister& appender_;
    CGRegAdmin& registers_;
    CGTmpAdmin& temporaries_;
    Options options_;
    CGLabel labels_;
    Operand okFlag_;
    Temporary addressDummy_; // where AR2 is parked
    Loaded loaded_;
};

} // namespace codegen
