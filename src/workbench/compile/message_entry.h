// The entries of a message list: headers, the compiler's messages and system lines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CErrList;

namespace workbench {

enum class MessageKind : uint16_t {
    Other = 0, ///< kept, but not shown
    Warning = 1,
    Error = 2,
    BlockHeader = 3,
    SourceHeader = 4, ///< in a make
    CompileHeader = 11,
    Summary = 22,
};

enum class EntryClass : int16_t { CompilerMessage = 0, SystemLine = 1 };

/// How a system line is drawn.
enum class LineSeverity : int16_t { Plain = 0, Failure = 2, MakeFile = 3 };

inline constexpr int32_t kNoPosition = -1;

} // namespace workbench

class CErrEntry {
public:
    CErrEntry(const CErrEntry&) = delete;
    CErrEntry& operator=(const CErrEntry&) = delete;
    virtual ~CErrEntry() = default;

    /// In the application code page. A compiler message may begin with its position (catalogue::withoutPosition).
    const std::string& GetText() const { return text_; }
    void CopyText(std::string& text) const { text = text_; }
    /// The catalogue's number in the low 16 bits, below the service's; 0 for none.
    int32_t GetMessageNo() const { return messageNo_; }
    workbench::MessageKind GetKind() const { return kind_; }
    uint16_t GetGroup() const { return group_; }
    bool IsShown() const { return kind_ != workbench::MessageKind::Other; }

    virtual workbench::EntryClass GetEntryClass() const = 0;
    virtual int32_t GetLine() const { return workbench::kNoPosition; }
    virtual int32_t GetColumn() const { return workbench::kNoPosition; }
    bool HasPosition() const { return GetLine() != workbench::kNoPosition || GetColumn() != workbench::kNoPosition; }

    /// True when the help of this very message was shown.
    virtual bool ShowHelp() const = 0;
    /// The same entry, for another list.
    virtual std::unique_ptr<CErrEntry> clone() const = 0;
    /// Goes to the entry's place in its source.
    bool Show();

protected:
    CErrEntry(std::string text, int32_t messageNo, workbench::MessageKind kind, int32_t group)
        : text_(std::move(text)), messageNo_(messageNo), kind_(kind), group_(static_cast<uint16_t>(group))
    {
    }

private:
    friend class CErrList;

    std::string text_;
    int32_t messageNo_;
    workbench::MessageKind kind_;
    uint16_t group_;
    CErrList* owner_ = nullptr;
};

class CErrAscii final : public CErrEntry {
public:
    CErrAscii(std::string text, int32_t messageNo, workbench::MessageKind kind, int32_t group, int32_t line,
              int32_t column)
        : CErrEntry(std::move(text), messageNo, kind, group), line_(line), column_(column)
    {
    }

    workbench::EntryClass GetEntryClass() const override { return workbench::EntryClass::CompilerMessage; }
    int32_t GetLine() const override { return line_; }
    int32_t GetColumn() const override { return column_; }
    bool ShowHelp() const override;
    std::unique_ptr<CErrEntry> clone() const override
    {
        return std::make_unique<CErrAscii>(GetText(), GetMessageNo(), GetKind(), GetGroup(), line_, column_);
    }

private:
    int32_t line_;
    int32_t column_;
};

class CErrSys final : public CErrEntry {
public:
    /// A help context other than 0 is the topic that F1 on the line opens. A make file's own message may have the
    /// line of the make file that it tells of.
    CErrSys(std::string text, workbench::MessageKind kind, int32_t group, workbench::LineSeverity severity,
            uint32_t helpContext = 0, int32_t line = workbench::kNoPosition)
        : CErrEntry(std::move(text), 0, kind, group), severity_(severity), helpContext_(helpContext), line_(line)
    {
    }

    workbench::EntryClass GetEntryClass() const override { return workbench::EntryClass::SystemLine; }
    workbench::LineSeverity GetSeverity() const { return severity_; }
    int32_t GetLine() const override { return line_; }
    bool ShowHelp() const override;
    std::unique_ptr<CErrEntry> clone() const override
    {
        return std::make_unique<CErrSys>(GetText(), GetKind(), GetGroup(), severity_, helpContext_, line_);
    }

private:
    workbench::LineSeverity severity_;
    uint32_t helpContext_;
    int32_t line_;
};

namespace workbench {

/// The entry's text as the message list and the status bar show it. A compiler's message whose place is in its entry
/// but not in its text, as the code generator's are, gets the place in front, as the others have it.
std::string shownText(const CErrEntry& entry);

} // namespace workbench
