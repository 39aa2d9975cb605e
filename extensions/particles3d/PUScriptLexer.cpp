// PUScriptLexer: the characters of a script turned into tokens.
#include "extensions/particles3d/PUScriptLexer.h"

#include "foundation/base/Log.h"

namespace engine {

namespace {

enum LexState { READY, LINE_COMMENT, BLOCK_COMMENT, WORD, QUOTE, VARIABLE, POSSIBLE_COMMENT };

bool isNewline(char c)
{
    return c == '\r' || c == '\n';
}
// Callers test isNewline first, so '\r' is handled as a newline before this is asked; keep that
// order.
bool isBlank(char c)
{
    return c == '\t' || c == '\r' || c == ' ';
}
bool isDelimiter(char c)
{
    return c == '{' || c == '}' || c == ':';
}

} // namespace

// The list owns its tokens through raw pointers, so this must run once per filled list, and no
// token may be used afterwards.
void deleteScriptTokens(PUScriptTokenList& tokens)
{
    for (PUScriptToken* token : tokens)
        delete token;
    tokens.clear();
}

// Classifies by the text alone, so quoted strings must arrive with both quotes still on. The size
// check keeps a lone quote character from matching as its own opening and closing quote.
void PUScriptLexer::addToken(const std::string& lexeme, uint32_t line, const std::string& source,
                             PUScriptTokenList& tokens)
{
    uint32_t type;
    if (lexeme == "{")
        type = TOKEN_LBRACE;
    else if (lexeme == "}")
        type = TOKEN_RBRACE;
    else if (lexeme == ":")
        type = TOKEN_COLON;
    else if (!lexeme.empty() && lexeme[0] == '$')
        type = TOKEN_VARIABLE;
    else if (lexeme.size() >= 2 && lexeme.front() == '"' && lexeme.back() == '"')
        type = TOKEN_QUOTE;
    else if (lexeme.size() == 1 && isNewline(lexeme[0]))
        type = TOKEN_NEWLINE;
    else
        type = TOKEN_WORD;
    // Runs of blank and comment-only lines collapse into one newline token.
    if (type == TOKEN_NEWLINE && !tokens.empty() && tokens.back()->type == TOKEN_NEWLINE)
        return;
    auto* token = new PUScriptToken;
    token->lexeme = lexeme;
    token->file = source;
    token->type = type;
    token->line = line;
    tokens.push_back(token);
}

// Appends to tokens without clearing it, so tokens already there count towards maxTokens.
void PUScriptLexer::tokenize(const std::string& text, const std::string& source, PUScriptTokenList& tokens,
                             size_t maxTokens)
{
    int state = READY;
    std::string lexeme;
    uint32_t line = 1;
    char previous = 0;
    auto emit = [&](const std::string& word) { addToken(word, line, source, tokens); };

    for (char c : text) {
        // Checked before each character, and one character can add two tokens, a word and its
        // delimiter, so the list can end up to two above maxTokens.
        if (tokens.size() > maxTokens)
            return;
        // A possible comment that turns out to be a word is handled by the word rules.
        bool asWord = false;
        switch (state) {
        case READY:
            if (previous == '/' && c == '/') {
                lexeme.clear();
                state = LINE_COMMENT;
            } else if (previous == '/' && c == '*') {
                lexeme.clear();
                state = BLOCK_COMMENT;
            } else if (c == '"') {
                lexeme.assign(1, c);
                state = QUOTE;
            } else if (isNewline(c)) {
                lexeme.assign(1, c);
                emit(lexeme);
            } else if (c == '$') {
                lexeme.assign(1, c);
                state = VARIABLE;
            } else if (isBlank(c)) {
            } else {
                lexeme.assign(1, c);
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
                lexeme.clear();
                state = LINE_COMMENT;
            } else if (c == '*') {
                lexeme.clear();
                state = BLOCK_COMMENT;
            } else {
                // The '/' is already in lexeme, so "/a" continues as one word.
                state = WORD;
                asWord = true;
            }
            break;
        // Comments are not looked for inside a word: "a//b" stays one token.
        case WORD:
        case VARIABLE:
            asWord = true;
            break;
        case QUOTE:
            // A backslash is held back until the next character: \" adds only the quote, while \n
            // keeps both characters.
            if (c == '\\') {
            } else if (previous == '\\' && c == '"') {
                lexeme += '"';
            } else if (c == '"') {
                lexeme += c;
                emit(lexeme);
                state = READY;
            } else if (previous == '\\') {
                lexeme += '\\';
                lexeme += c;
            } else {
                lexeme += c;
            }
            break;
        }
        if (asWord) {
            if (isNewline(c)) {
                emit(lexeme);
                lexeme.assign(1, c);
                emit(lexeme);
                state = READY;
            } else if (isBlank(c)) {
                emit(lexeme);
                state = READY;
            } else if (isDelimiter(c)) {
                emit(lexeme);
                lexeme.assign(1, c);
                emit(lexeme);
                state = READY;
            } else {
                lexeme += c;
            }
        }
        if (c == '\r' || (c == '\n' && previous != '\r'))
            ++line;
        previous = c;
    }

    // Text may end without a newline, so the last word is flushed here. An unclosed quote is
    // logged and yields no token.
    if ((state == WORD || state == VARIABLE) && !lexeme.empty())
        emit(lexeme);
    else if (state == QUOTE)
        log("Exception");
}

} // namespace engine
