// Every item passes through here. The appender keeps the model of the registers in step with the list, and stores a
// temporary before the last register that holds it is overwritten.
#pragma once

#include "codegen/admin/temporaries.h"
#include "codegen/list/register_effects.h"
#include "codegen/list/statement_list.h"
#include "codegen/list/test_positions.h"
#include "codegen/options.h"

namespace codegen {

class CGAlistRegister {
public:
    CGAlistRegister(CGAlist& list, CGRegAdmin& registers, CGTmpAdmin& temporaries, TestPositions& testPositions,
                    Options options)
        : list_(list), registers_(registers), temporaries_(temporaries), testPositions_(testPositions),
          options_(options)
    {
    }

    // `testOperand` is the one whose value the item reads or writes.
    void add(const Item& item, uint16_t testOperand = kNoTestOperand);

    // The label goes on the next item.
    void setLabelNumber(Label label);

    // Saving leaves all registers as they are, but an RLO that is saved ends its logic string.
    void saveRegister(CGREGISTER reg);
    void saveRegister();
    // Its bit address in the local data, where its current value now is.
    BC_OFFSET save(CGTmpAddInfo& temporary);

private:
    bool cancelsExchange(const Item& item) const;
    void closeLogicString();
    bool losesValue(RegisterSet destroyed, CGREGISTER reg) const;
    void saveModifiedRegister(const Item& item);

    CGAlist& list_;
    CGRegAdmin& registers_;
    CGTmpAdmin& temporaries_;
    TestPositions& testPositions_;
    Options options_;
    std::optional<Label> pendingLabel_;
    std::optional<Operation> endsInExchange_; // with a TAK or CAR that nothing refers to
};

} // namespace codegen
