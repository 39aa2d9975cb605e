// PUScriptLexer: the characters of a script turned into tokens.
#include "particles3d/PUScriptLexer.h"

#include <algorithm>

#include "foundation/base/Log.h"
#include "particles3d/PUScriptPool.h"

namespace engine {

namespace {

enum LexState { READY, LINE_COMMENT, BLOCK_COMMENT, WORD, QUOTE, VARIABLE, POSSIBLE_COMMENT };

bool isNewline(char c)
{
    return c == '\r' || c == '\n';
}
bool isBlank(char c)
{
    return c == '\t' || c == '\r' || c == ' ';
}
bool isDelimiter(char c)
{
    return c == '{' || c == '}' || c == ':';
}

} // namespace

void* PUScriptToken::operator new(size_t size)
{
    return allocateScriptBlock<PUScriptToken>(size);
}

void PUScriptToken::operator delete(void* token, size_t size)
{
    releaseScriptBlock<PUScriptToken>(token, size);
}

void deleteScriptTokens(PUScriptTokenList& tokens)
{
    for (PUScriptToken* token : tokens)
        delete token;
    tokens.clear();
}

namespace {

uint32_t tokenType(const char* lexeme, size_t size)
{
    if (size == 1) {
        switch (lexeme[0]) {
        case '{':
            return TOKEN_LBRACE;
        case '}':
            return TOKEN_RBRACE;
        case ':':
            return TOKEN_COLON;
        case '$':
            return TOKEN_VARIABLE;
        case '\r':
        case '\n':
            return TOKEN_NEWLINE;
        default:
            return TOKEN_WORD;
        }
    }
    if (size >= 2 && lexeme[0] == '$')
        return TOKEN_VARIABLE;
    if (size >= 2 && lexeme[0] == '"' && lexeme[size - 1] == '"')
        return TOKEN_QUOTE;
    return TOKEN_WORD;
}

// Classifies and appends one token; runs of blank and comment-only lines collapse into one
// newline token.
void appendToken(const char* lexeme, size_t size, uint32_t line, const std::string& source,
                 PUScriptTokenList& tokens)
{
    const uint32_t type = tokenType(lexeme, size);
    if (type == TOKEN_NEWLINE && !tokens.empty() && tokens.back()->type == TOKEN_NEWLINE)
        return;
    tokens.push_back(new PUScriptToken{std::string(lexeme, size), source, type, line});
}

} // namespace

void PUScriptLexer::addToken(const std::string& lexeme, uint32_t line, const std::string& source,
                             PUScriptTokenList& tokens)
{
    appendToken(lexeme.data(), lexeme.size(), line, source, tokens);
}

void PUScriptLexer::tokenize(const std::string& text, const std::string& source, PUScriptTokenList& tokens,
                             size_t maxTokens)
{
    const char* const data = text.data();
    const size_t size = text.size();
    int state = READY;
    // A word or variable is a run of the text, kept as its first byte; a quoted string is built in
    // `quoted`, since its escapes drop backslashes.
    size_t start = 0;
    std::string quoted;
    uint32_t line = 1;
    char previous = 0;
    auto emit = [&](const char* lexeme, size_t length) { appendToken(lexeme, length, line, source, tokens); };
    // About one token in eight bytes for typical scripts.
    tokens.reserve(tokens.size() + std::min(size / 8, maxTokens));

    for (size_t i = 0; i < size; ++i) {
        if (tokens.size() > maxTokens)
            return;
        // Bytes that change no state, emit nothing and count no line are passed over in one go;
        // the last of them becomes the previous byte.
        size_t run = i;
        switch (state) {
        case READY:
            while (run < size && (data[run] == ' ' || data[run] == '\t'))
                ++run;
            break;
        case LINE_COMMENT:
            while (run < size && !isNewline(data[run]))
                ++run;
            break;
        case WORD:
        case VARIABLE:
            while (run < size && !isNewline(data[run]) && !isBlank(data[run]) && !isDelimiter(data[run]))
                ++run;
            break;
        default:
            break;
        }
        if (run != i) {
            previous = data[run - 1];
            i = run;
            if (i == size)
                break;
        }

        const char c = data[i];
        // A possible comment that turns out to be a word is handled by the word rules.
        bool asWord = false;
        switch (state) {
        case READY:
            if (previous == '/' && c == '/') {
                state = LINE_COMMENT;
            } else if (previous == '/' && c == '*') {
                state = BLOCK_COMMENT;
            } else if (c == '"') {
                quoted.assign(1, c);
                state = QUOTE;
            } else if (isNewline(c)) {
                emit(data + i, 1);
            } else if (c == '$') {
                start = i;
                state = VARIABLE;
            } else if (isBlank(c)) {
            } else {
                start = i;
                state = c == '/' ? POSSIBLE_COMMENT : WORD;
            }
            break;
        case LINE_COMMENT:
            if (isNewline(c))
                state = READY;
            break;
        case BLOCK_COMMENT:
            if (c == '/' && previous == '*')
                state = READY;
            break;
        case POSSIBLE_COMMENT:
            if (c == '/') {
                state = LINE_COMMENT;
            } else if (c == '*') {
                state = BLOCK_COMMENT;
            } else {
                state = WORD;
                asWord = true;
            }
            break;
        case WORD:
        case VARIABLE:
            asWord = true;
            break;
        case QUOTE:
            if (c == '\\') {
            } else if (previous == '\\' && c == '"') {
                quoted += '"';
            } else if (c == '"') {
                quoted += c;
                emit(quoted.data(), quoted.size());
                state = READY;
            } else if (previous == '\\') {
                quoted += '\\';
                quoted += c;
            } else {
                quoted += c;
            }
            break;
        }
        if (asWord) {
            // Every byte from `start` up to this one belongs to the word.
            if (isNewline(c)) {
                emit(data + start, i - start);
                emit(data + i, 1);
                state = READY;
            } else if (isBlank(c)) {
                emit(data + start, i - start);
                state = READY;
            } else if (isDelimiter(c)) {
                emit(data + start, i - start);
                emit(data + i, 1);
                state = READY;
            }
        }
        if (c == '\r' || (c == '\n' && previous != '\r'))
            ++line;
        previous = c;
    }

    if (state == WORD || state == VARIABLE)
        emit(data + start, size - start);
    else if (state == QUOTE)
        log("Exception");
}

} // namespace engine
