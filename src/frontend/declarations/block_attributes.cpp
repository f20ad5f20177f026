// Reads the attributes of a block and builds the two text records that are stored with it.
#include "frontend/declarations/block_attributes.h"

#include "blockstore/blockstore.h"
#include "frontend/context.h"
#include "frontend/declarations/recovery.h"
#include "host/byte_order.h"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>
#include <set>

namespace frontend {

namespace {

using enum TokenCode;

constexpr uint32_t kProtectionFlags = 0b11;
constexpr unsigned kLargestVersionPart = 15;

// The debugger reads this from the network record.
constexpr std::string_view kCompilerVersion = "6.0.0.0";
constexpr size_t kCompilerVersionWidth = 44;

// Each record begins with the size of its own head.
constexpr char kNetworkHeadSize = 6;
constexpr char kTitleHeadSize = 3;

enum class BlockAttribute { Title, Protection, Family, Version, Name, Author };

constexpr std::pair<std::string_view, BlockAttribute> kBlockAttributes[] = {
    {"TITLE", BlockAttribute::Title},   {"KNOW_HOW_PROTECT", BlockAttribute::Protection},
    {"FAMILY", BlockAttribute::Family}, {"VERSION", BlockAttribute::Version},
    {"NAME", BlockAttribute::Name},     {"AUTHOR", BlockAttribute::Author},
};

std::optional<BlockAttribute> rcFindAttribute(const Token& token)
{
    for (const auto& [keyword, attribute] : kBlockAttributes) {
        if (token.code == IDENT && host::equalsIgnoringCase(keyword, token.text))
            return attribute;
    }
    return std::nullopt;
}

std::optional<unsigned> versionPart(std::string_view text)
{
    unsigned part = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), part);
    if (error != std::errc{} || end != text.end() || part > kLargestVersionPart)
        return std::nullopt;
    return part;
}

std::string networkRecord(bool inGerman)
{
    const std::string_view title = inGerman ? "MRV Netzwerk" : "MRV network";
    const std::string_view origin = inGerman ? "generiert vom MRV \xDC"
                                               "bersetzer Version:  "
                                             : "compiled by MRV compiler version:  ";
    const std::string versionLine = fmt::format("{}{:<{}}", origin, kCompilerVersion, kCompilerVersionWidth);
    const size_t versionOffset = kNetworkHeadSize + title.size() + 1;

    std::string record{kNetworkHeadSize};
    host::appendLittle<uint16_t>(record, static_cast<uint16_t>(versionOffset));
    host::appendLittle<uint16_t>(record, static_cast<uint16_t>(versionOffset + versionLine.size() + 1));
    return record + kNetworkHeadSize + std::string(title) + '\0' + versionLine + '\0';
}

// Each line of the comment ends with a line feed. The last one gives way to the terminator.
std::string titleRecord(std::string_view title, std::string_view comment)
{
    std::string record{kTitleHeadSize};
    host::appendLittle<uint16_t>(record, static_cast<uint16_t>(kTitleHeadSize + title.size() + 1));
    record += std::string(title) + '\0' + std::string(comment.empty() ? "\n" : comment);
    record.resize(std::min<size_t>(record.size(), UINT16_MAX));
    record.back() = '\0';
    return record;
}

void handOver(const std::string& record, blockstore::Comment& comment)
{
    void* memory = nullptr;
    if (rg_d_alloc(static_cast<int32_t>(record.size()), &memory) != 0)
        throw std::bad_alloc();
    rg_d_free(comment.text);
    comment = {static_cast<char*>(memory), static_cast<uint16_t>(record.size())};
    std::ranges::copy(record, comment.text);
}

class AttributeReader {
public:
    explicit AttributeReader(Context& context)
        : context_(context), tokens_(context.tokens), source_(*context.data.blockSource)
    {
    }

    void read()
    {
        while (const auto attribute = rcFindAttribute(tokens_.peek())) {
            tokens_.rcFetchToken();
            readOrSkip(*attribute);
        }
        readBraces();
        source_.headerFlag = false;
        handOver(networkRecord(context_.data.languageCode == kLanguageGerman), source_.blockComment);
        handOver(titleRecord(title_, comment_), source_.secondComment);
    }

private:
    void readOrSkip(BlockAttribute attribute)
    {
        try {
            if (!given_.insert(attribute).second)
                reject(context_.diagnostics, Message::AttributeRepeated);
            readValue(attribute);
            if (attribute != BlockAttribute::Title)
                tokens_.accept(SEMIC);
        } catch (const MalformedDeclaration&) {
            tokens_.rcSkipTo(kBetweenSections | TokenSet{SEMIC});
            tokens_.accept(SEMIC);
        }
    }

    void readValue(BlockAttribute attribute)
    {
        switch (attribute) {
        case BlockAttribute::Title: readTitle(); break;
        case BlockAttribute::Protection: source_.attributeFlags |= kProtectionFlags; break;
        case BlockAttribute::Version: readVersion(); break;
        case BlockAttribute::Family: rcCopyHeaderText(source_.family); break;
        case BlockAttribute::Name: rcCopyHeaderText(source_.nameAttribute); break;
        case BlockAttribute::Author: rcCopyHeaderText(source_.author); break;
        }
    }

    // The // lines below the title are the block's comment.
    void readTitle()
    {
        if (given_.size() > 1)
            reject(context_.diagnostics, Message::TitleNotFirst);
        require(tokens_, EQUOP, Message::TitleEqualsExpected);
        title_ = require(tokens_, STRGCST, Message::AttributeStringExpected).text;

        const int32_t titleLine = context_.scanner.line();
        context_.scanner.skipSemicolon();
        while (const auto line = context_.scanner.rcReadRestOfLine()) {
            if (line->line != titleLine)
                (comment_ += line->text) += '\n';
        }
    }

    void readVersion()
    {
        require(tokens_, COLON, Message::AttributeColonExpected);
        const std::string_view text = require(tokens_, STRGCST, Message::AttributeStringExpected).text;
        const size_t period = text.find('.');
        const auto major = versionPart(text.substr(0, period));
        const auto minor = period == std::string_view::npos ? std::nullopt : versionPart(text.substr(period + 1));
        if (!major || !minor)
            reject(context_.diagnostics, Message::InvalidVersion);
        source_.version = static_cast<uint8_t>(*major << 4 | *minor);
    }

    void rcCopyHeaderText(std::string& field)
    {
        require(tokens_, COLON, Message::AttributeColonExpected);
        if (!isOneOf(tokens_.peek().code, IDENT, STRGCST, CHARCST))
            reject(context_.diagnostics, Message::AttributeValueExpected);
        const std::string_view text = tokens_.rcFetchToken().text;
        if (text.size() > rg_d_bst_desc::kNameLength)
            context_.diagnostics.warning(Message::NameCut, text);
        field = text.substr(0, rg_d_bst_desc::kNameLength);
    }

    void readBraces()
    {
        for (bool isFirst = true; tokens_.peek().code == LEFTCURLY; isFirst = false) {
            if (!isFirst)
                context_.diagnostics.error(Message::AttributeRepeated);
            store(rcReadAttributeBlock(context_));
            tokens_.accept(SEMIC);
        }
    }

    void store(const Attributes& attributes)
    {
        if (!projectKeepsAttributes(context_) || context_.diagnostics.hasErrors())
            return;
        for (const Attribute& attribute : attributes) {
            const auto record = attribute.as<_cit_user_attribute>();
            if (rg_d_write_block_attribute(&source_, &record) != 0)
                return context_.diagnostics.error(Message::InternalError);
        }
    }

    Context& context_;
    TokenStream& tokens_;
    rg_d_bst_desc& source_;
    std::set<BlockAttribute> given_;
    std::string_view title_;
    std::string comment_;
};

} // namespace

void rcReadBlockAttributes(Context& context)
{
    AttributeReader(context).read();
}

} // namespace frontend
