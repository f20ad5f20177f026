// The suite's parser: it turns interfaces into text and back, and makes data blocks and user data types from their
// sources. Every function returns 0 or a code of status.h.
#pragma once

#include <cstdint>

// The modes of parser_new. They act alike, because no address occurs in these texts.
inline constexpr uint8_t kParserModeFirstMnemonics = 0x10;
inline constexpr uint8_t kParserModeSecondMnemonics = 0x11;

// The text cannot be parsed, or has errors.
inline constexpr int32_t kParserBadText = static_cast<int32_t>(0xFFDE003A);

// A message that has just been logged.
struct ParserMessage {
    int32_t number = 0;
    uint32_t isError = 0;
    uint32_t line = 0;
    uint16_t column = 0;
};

// Gets the context that was given to parser_new. Its result is ignored.
using ParserCallback = int32_t (*)(void* context, const ParserMessage* message);

struct ParserResult {
    uint32_t lineCount = 0;
    uint32_t errorCount = 0;
    uint32_t warningCount = 0;
    uint32_t reserved[3] = {};
    uint32_t blocks = 0; // on entry: an object array that receives the block, or 0
};

extern "C" {

int32_t parser_init();
int32_t parser_exit();

// Messages go into `traceBuffer`, and then to `callback`, which may be null. `options` and `reserved` have no effect.
int32_t parser_new(uint32_t* parser, uint8_t mode, uint8_t options, ParserCallback callback, void* context,
                   uint32_t traceBuffer, const char* reserved);
// Sets the handle to 0.
int32_t parser_delete(uint32_t* parser);
// The number of the first line of the texts that parser_buffer gets from now on.
int32_t parser_start_line(uint32_t parser, uint32_t line);

// Makes the data block or user data type of `text` in the current set, and saves nothing. An existing block keeps its
// identity and is replaced only on success. The result is 0 exactly when no error was counted.
// The text is read to its terminating zero; `length` and `flags` have no effect.
int32_t parser_buffer(uint32_t parser, const char* text, uint16_t length, uint32_t blockFolder, uint32_t symbolList,
                      uint8_t flags, ParserResult* result);

// Makes a variable list for `block` from its interface text, or answers kParserBadText and the list 0. It logs nothing
// and reads no other block. `reserved` may be null; it receives 0.
int32_t parser_varsection(uint32_t parser, const char* text, uint32_t* list, uint8_t* reserved, uint32_t block);
// Writes a variable list as interface text. `length` is the buffer's size on entry and the text's on return; the text
// ends with a line feed, which is counted. Blocks are named by number, so the folder and the table are not used.
int32_t parser_varsection_generate(uint32_t parser, uint32_t blockFolder, uint32_t symbolTable, uint32_t list,
                                   char* text, uint32_t* length);

// When the interface bytes of a block that is open for writing are those that it had at the open, puts its old
// interface stamps back. `unchanged` may be null; it receives 1 when that was so, else 0.
int32_t parser_reset_unchgd_intfc_ts(uint32_t parser, uint32_t block, uint32_t* unchanged);
}
