// Block interfaces (SSB): that of the block being compiled and those of the blocks it calls.
#pragma once

#include "icode/variables/interface_entry.h"
#include "icode/variables/var_list.h"

class BCSSBList;

/// Names an entry by its block and its number. It is resolved anew at each use.
class BCSSBRef {
public:
    BCSSBRef() = default;
    BCSSBRef(uint16_t blockNo, RG_BLOCK_KIND blockKind, uint16_t parNo, BCSSBList* list)
        : list_(list), blockNo_(blockNo), blockKind_(blockKind), parNo_(parNo)
    {
    }

    uint16_t getBlockNo() const { return blockNo_; }
    RG_BLOCK_KIND getBlockKind() const { return blockKind_; }
    uint16_t getParNo() const { return parNo_; }
    BCSSBEntry* ptr() const;
    /// Another entry of the same interface.
    BCSSBRef withParNo(uint16_t parNo) const { return {blockNo_, blockKind_, parNo, list_}; }

    /// The lists are not compared.
    bool operator==(const BCSSBRef& other) const;

private:
    BCSSBList* list_ = nullptr;
    uint16_t blockNo_ = 0;
    RG_BLOCK_KIND blockKind_ = RG_BLOCK_KIND::None;
    uint16_t parNo_ = 0;
};

/// The entries of one block in the order of their declaration. Each change of parameter kind starts a new word.
/// It reports through the error state of RGSequence<BCSSBEntry*>.
class BCSSB final : public BCVarList<BCSSBEntry, RGTypeEnv> {
public:
    BCSSB(uint16_t blockNo, RG_BLOCK_KIND blockKind, BCSSBList* list)
        : blockNo_(blockNo), blockKind_(blockKind), list_(list)
    {
    }

    uint16_t getBlockNo() const { return blockNo_; }
    RG_BLOCK_KIND getBlockKind() const { return blockKind_; }

    BCSSBRef add(std::unique_ptr<BCSSBEntry> entry) { return {blockNo_, blockKind_, append(std::move(entry)), list_}; }
    BCSSBEntry* lookup(uint16_t parNo) const { return entryAt(parNo); }
    /// Counts from 1; 0 acts as 1.
    BCSSBEntry* getNthEntryOfParamKind(PARAM_KIND kind, uint16_t n) const;

    void save(std::ostream& out) const;
    static std::unique_ptr<BCSSB> iload(std::istream& in, RGTypeEnv* context);

    void printOn(std::ostream& out) const;
    void printOn(std::ostream& out, char* at, char* line, NameTable kindNames, NameTable typeNames) const;
    /// Finishes the heading line of the listing.
    static void store(std::ostream& out, char* stop, char* line);

private:
    BC_OFFSET alignmentAfter(const BCSSBEntry& previous, const BCSSBEntry& entry) const override;

    uint16_t blockNo_;
    RG_BLOCK_KIND blockKind_;
    BCSSBList* list_;
};

using BCSSBIterator = RGISequenceIterator<BCSSBEntry>;

enum class InterfaceListError : uint8_t { None = 0, StreamFailed = 1, NotMade = 2 };

class BCSSBList final : public RGErrorState<BCSSBList, InterfaceListError> {
public:
    /// The new interface comes first, and so hides an older one of the same block. Null, with NotMade, when there is no
    /// memory for it.
    BCSSB* newSSB(uint16_t blockNo, RG_BLOCK_KIND blockKind);
    BCSSB* lookup(uint16_t blockNo, RG_BLOCK_KIND blockKind) const;
    void flush() { interfaces_.flush(); }

    auto begin() const { return interfaces_.begin(); }
    auto end() const { return interfaces_.end(); }

    void save(std::ostream& out) const;
    void load(std::istream& in, RGTypeTab* typeTab);
    static std::unique_ptr<BCSSBList> iload(std::istream& in, RGTypeTab* typeTab);

    void printOn(std::ostream& out) const;
    void printOn(std::ostream& out, char* at, char* line, NameTable kindNames, NameTable typeNames) const;

private:
    friend class BCSSBListIterator;

    RGIPSequence<BCSSB, RGTypeEnv> interfaces_;
};

class BCSSBListIterator : public RGISequenceIterator<BCSSB> {
public:
    explicit BCSSBListIterator(const BCSSBList& list) : RGSequenceIterator(list.interfaces_) {}

    bool end() const { return rightEnd(); }
};
