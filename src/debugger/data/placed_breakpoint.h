// Breakpoints as the debugger places them into a block's code, and their list.
#pragma once

#include <cstdint>
#include <memory>

class CMrvBrkPointInfo;

/// The state of a user breakpoint, and the status of a placed one.
enum class TI_BRK_STATUS : int32_t {
    Inactive = 0,  ///< of a placed breakpoint: not to be installed
    Active = 1,    ///< of a placed breakpoint: to be installed
    Changed = 2,   ///< active, and its call environment was edited; user breakpoints only
    Installed = 3, ///< in the controller; placed breakpoints only
    Deleted = 5,   ///< user breakpoints only
};

enum class TI_BRK_MODE : uint16_t {
    Normal = 0,
    Temporary = 1, ///< halts once; used to run to a line
};

inline constexpr char kCodeBreakpoint = 'c';
inline constexpr char kUntypedBreakpoint = 'u';

class CMrvTIBrkPoint {
public:
    explicit CMrvTIBrkPoint(int line = 0, uint16_t triggerPosition = 0) : line_(line), trigger_(triggerPosition) {}
    CMrvTIBrkPoint(const CMrvTIBrkPoint&) = default;
    CMrvTIBrkPoint& operator=(const CMrvTIBrkPoint&) = default;
    virtual ~CMrvTIBrkPoint();

    int getLine() const { return line_; }
    void setLine(int line) { line_ = line; }
    /// The controller's handle; 0 until it is installed.
    uint32_t getBrkPointAgHandle() const { return controllerHandle_; }
    void setBrkPointAgHandle(uint32_t handle) { controllerHandle_ = handle; }
    /// Its position in the list, from 1.
    int getNr() const { return number_; }
    void setNr(int number) { number_ = number; }
    TI_BRK_MODE getMode() const { return mode_; }
    void setMode(TI_BRK_MODE mode) { mode_ = mode; }
    char getType() const { return type_; }
    void setType(char type) { type_ = type; }
    /// The item of the address list before which the controller halts.
    uint16_t getTriggerAList() const { return trigger_; }
    void setTriggerAList(uint16_t item) { trigger_ = item; }
    TI_BRK_STATUS getStatus() const { return status_; }
    void setStatus(TI_BRK_STATUS status) { status_ = status; }
    CMrvTIBrkPoint* getNextElem() const { return next_; }
    void setNextElem(CMrvTIBrkPoint* next) { next_ = next; }
    CMrvTIBrkPoint* getPrevElem() const { return previous_; }
    void setPrevElem(CMrvTIBrkPoint* previous) { previous_ = previous; }
    /// Null once the user breakpoint has been destroyed.
    CMrvBrkPointInfo* getBrkInfo() const { return userBreakpoint_; }
    void setBrkInfo(CMrvBrkPointInfo* breakpoint) { userBreakpoint_ = breakpoint; }
    void print() const {}

    bool isTemporary() const { return mode_ == TI_BRK_MODE::Temporary; }
    bool isInstalled() const { return status_ == TI_BRK_STATUS::Installed; }

private:
    int line_;
    uint16_t trigger_;
    uint32_t controllerHandle_ = 0;
    int number_ = 0;
    TI_BRK_MODE mode_ = TI_BRK_MODE::Temporary;
    char type_ = kUntypedBreakpoint;
    TI_BRK_STATUS status_ = TI_BRK_STATUS::Inactive;
    CMrvTIBrkPoint* next_ = nullptr;
    CMrvTIBrkPoint* previous_ = nullptr;
    CMrvBrkPointInfo* userBreakpoint_ = nullptr;
};

/// Owns its elements. A copy refers to the same elements and deletes none.
class CMrvTIBrkPointList {
public:
    CMrvTIBrkPointList() = default;
    CMrvTIBrkPointList(const CMrvTIBrkPointList& other) : fields_(other.fields_), ownsElements_(false) {}
    CMrvTIBrkPointList& operator=(const CMrvTIBrkPointList& other);
    virtual ~CMrvTIBrkPointList() { remAllElem(); }

    /// Appends, and returns the element.
    CMrvTIBrkPoint* add(std::unique_ptr<CMrvTIBrkPoint> element);
    /// Hands back an element of the list. An iteration that stands on it goes on with its successor.
    std::unique_ptr<CMrvTIBrkPoint> unlink(CMrvTIBrkPoint& element);
    /// Deletes the first element of that line, unless it is installed.
    bool remElem(int line);
    void remAllElem();
    bool contains(const CMrvTIBrkPoint* element) const;

    CMrvTIBrkPoint* firstBrkPoint() { return fields_.cursor = fields_.first; }
    CMrvTIBrkPoint* nextBrkPoint();

    CMrvTIBrkPoint* selectForLine(int line) const;
    CMrvTIBrkPoint* select4ItemPos(uint16_t item) const;
    /// From 0.
    CMrvTIBrkPoint* selectForIndex(int index) const;
    /// The only one of the four that changes the selection.
    CMrvTIBrkPoint* selectForAgHandle(uint32_t handle);

    CMrvTIBrkPoint* getSelectedBrkPoint() const { return fields_.selected; }
    void setSelectedBrkPoint(CMrvTIBrkPoint* element) { fields_.selected = element; }
    void relSelectedBrkPoint() { fields_.selected = nullptr; }
    uint32_t getCurrAList() const { return fields_.addressList; }
    void setCurrAList(uint32_t list) { fields_.addressList = list; }
    int getBrkPntCount() const { return fields_.count; }
    void print() const {}

private:
    struct Fields {
        int count = 0;
        uint32_t addressList = 0;
        CMrvTIBrkPoint* selected = nullptr;
        CMrvTIBrkPoint* cursor = nullptr;
        CMrvTIBrkPoint* last = nullptr;
        CMrvTIBrkPoint* first = nullptr;
    };

    template <typename Predicate>
    CMrvTIBrkPoint* findFirst(Predicate matches) const;

    Fields fields_;
    bool ownsElements_ = true;
};
