// The first stage of the particle and material script front end: the whole text of one file
// becomes a flat list of tokens (words, "$" variables, quoted strings, braces, colons, newlines).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum PUScriptTokenType : uint32_t {
    TOKEN_LBRACE = 0,
    TOKEN_RBRACE,
    TOKEN_COLON,
    TOKEN_VARIABLE,
    TOKEN_WORD,
    TOKEN_QUOTE,
    TOKEN_NEWLINE,
};

struct PUScriptToken {
    std::string lexeme;
    std::string file;
    uint32_t type = TOKEN_WORD;
    uint32_t line = 0;

    // Tokens come from a pool of their own (PUScriptPool.h).
    static void* operator new(size_t size);
    static void operator delete(void* token, size_t size);
};

// Owns its tokens only by convention: the caller deletes every token it was handed.
using PUScriptTokenList = std::vector<PUScriptToken*>;

// Deletes every token of the list and empties it.
void deleteScriptTokens(PUScriptTokenList& tokens);

class PUScriptLexer {
public:
    // Appends the tokens of `text`; every token's `file` is `source`. A list that already holds
    // more than `maxTokens` tokens receives no more: the caller tells an over-long script by the
    // list's size instead of holding millions of tokens in memory.
    void tokenize(const std::string& text, const std::string& source, PUScriptTokenList& tokens,
                  size_t maxTokens = SIZE_MAX);

    void addToken(const std::string& lexeme, uint32_t line, const std::string& source,
                  PUScriptTokenList& tokens);
};

} // namespace engine
