// The program's resource script as the desktop knows it, read the way a
// resource compiler reads it: code page 932 strings, #define and #include of
// its headers, and the MENU, DIALOG and ICON statements. The live menus made
// from its templates are in menus.cpp.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "core/sjis.h"
#include "platform/sim/internal.h"

namespace sim {
namespace {

// One word, number, string or sign of the script. A default token has type End, which Peek hands
// out past the last token. File and line serve for more than messages: the parser uses them to
// tell where a statement without a block stops.
struct Token {
    enum Type { Ident, Number, String, Punct, End } type = End;
    // For a string, the content with its escapes resolved and without the quotes.
    std::string text;
    // Set for numbers only. The value of a name is worked out later, by the parser.
    long value = 0;
    int line = 0;
    std::string file;
};

// What remains of the script once it has been read. Menus, dialogs and icons are keyed in upper
// case and found without regard to case, while symbols keep their spelling and must match exactly.
struct Parsed {
    std::map<std::string, std::vector<MenuItem>> menus;  // by upper-case name
    std::map<std::string, DialogTemplate> dialogs;
    std::set<std::string> icons;
    std::map<std::string, long> symbols;  // #define names that read as numbers
};

std::string Upper(std::string s)
{
    // The cast to unsigned char matters: code page 932 bytes above 0x7F may be negative as char,
    // and toupper is undefined for those.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The platform's own names a resource script may use.
const std::map<std::string, long>& Known()
{
    // Built at the first call and then shared by the lookups. A definition in the script takes
    // precedence over an entry here.
    static const std::map<std::string, long> names = {
        {"WS_OVERLAPPED", 0},
        {"WS_POPUP", static_cast<long>(WS_POPUP)},
        {"WS_CHILD", WS_CHILD},
        {"WS_MINIMIZE", WS_MINIMIZE},
        {"WS_VISIBLE", WS_VISIBLE},
        {"WS_DISABLED", WS_DISABLED},
        {"WS_CAPTION", WS_CAPTION},
        {"WS_BORDER", WS_BORDER},
        {"WS_DLGFRAME", WS_DLGFRAME},
        {"WS_VSCROLL", WS_VSCROLL},
        {"WS_HSCROLL", WS_HSCROLL},
        {"WS_SYSMENU", WS_SYSMENU},
        {"WS_THICKFRAME", WS_THICKFRAME},
        {"WS_GROUP", WS_GROUP},
        {"WS_TABSTOP", WS_TABSTOP},
        {"WS_MINIMIZEBOX", WS_MINIMIZEBOX},
        {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX},
        {"WS_OVERLAPPEDWINDOW", WS_OVERLAPPEDWINDOW},
        {"DS_MODALFRAME", DS_MODALFRAME},
        {"DS_SETFONT", DS_SETFONT},
        {"DS_CENTER", 0x0800},
        {"DS_3DLOOK", 0x0004},
        {"SS_LEFT", SS_LEFT},
        {"SS_CENTER", 1},
        {"SS_RIGHT", 2},
        {"SS_ICON", SS_ICON},
        {"SS_BLACKRECT", SS_BLACKRECT},
        {"SS_NOPREFIX", 0x80},
        {"BS_PUSHBUTTON", BS_PUSHBUTTON},
        {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
        {"ES_LEFT", ES_LEFT},
        {"ES_MULTILINE", ES_MULTILINE},
        {"ES_AUTOVSCROLL", ES_AUTOVSCROLL},
        {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
        {"ES_READONLY", ES_READONLY},
        {"IDOK", IDOK},
        {"IDCANCEL", IDCANCEL},
        {"IDC_STATIC", -1},
    };
    return names;
}

// The preprocessing half. It flattens the main script and its included headers into one token list
// and gathers the #define bodies beside it. Names are not replaced here: the parser looks them up
// after everything is read, so the last definition of a name holds for the whole script, even for
// uses that stand before it.
class Reader {
public:
    Reader(const ResourceSet& set) : set_(set) {}

    // Throws when the set has no such file. The #include branch of Lex therefore asks FindFile
    // first.
    void Read(const std::string& name)
    {
        auto it = FindFile(name);
        if (it == set_.files.end()) throw DesktopError("resource script: no file \"" + name + "\"");
        Lex(it->first, it->second);
    }

    std::vector<Token> tokens;
    std::map<std::string, std::vector<Token>> defines;

private:
    // Directories are dropped on both sides and case is ignored, so "res\Menu.h" finds
    // "src/MENU.H". When two files share a base name, the first in the map's order is taken.
    std::map<std::string, std::string>::const_iterator FindFile(const std::string& name) const
    {
        std::string base = name;
        std::size_t slash = base.find_last_of("/\\");
        if (slash != std::string::npos) base = base.substr(slash + 1);
        for (auto it = set_.files.begin(); it != set_.files.end(); ++it) {
            std::string have = it->first;
            std::size_t s = have.find_last_of("/\\");
            if (s != std::string::npos) have = have.substr(s + 1);
            if (Upper(have) == Upper(base)) return it;
        }
        return set_.files.end();
    }

    [[noreturn]] void Error(const std::string& file, int line, const std::string& what)
    {
        throw DesktopError(file + ":" + std::to_string(line) + ": " + what);
    }

    // Turns one line of text into tokens.
    std::vector<Token> LexLine(const std::string& file, int line, const std::string& text)
    {
        // Works on one line at a time, after comments are stripped, so a string has to close on
        // the line where it opens.
        std::vector<Token> out;
        std::size_t i = 0;
        while (i < text.size()) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            if (std::isspace(c)) {
                ++i;
                continue;
            }
            Token t;
            t.line = line;
            t.file = file;
            if (c == '"') {
                t.type = Token::String;
                ++i;
                for (;;) {
                    if (i >= text.size()) Error(file, line, "unterminated string");
                    unsigned char b = static_cast<unsigned char>(text[i]);
                    // A two-byte character is copied whole before its bytes are looked at as
                    // signs. The second byte can be 0x5C, as in the katakana "so" (83 5C), and
                    // would otherwise be read as a backslash that starts an escape.
                    if (sjis::IsLeadByte(b) && i + 1 < text.size() &&
                        sjis::IsTrailByte(static_cast<unsigned char>(text[i + 1]))) {
                        t.text += text.substr(i, 2);
                        i += 2;
                        continue;
                    }
                    if (b == '"') {
                        // A doubled quote stands for one quote inside the string, so "a""b" gives
                        // a"b.
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            t.text += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // A backslash that is the last byte of the line has nothing to escape. It is
                    // taken as it is, and the next turn of the loop reports the unterminated
                    // string.
                    if (b == '\\' && i + 1 < text.size()) {
                        char e = text[i + 1];
                        i += 2;
                        switch (e) {
                            case 'a':
                            case 'b':
                                t.text += '\x08';
                                break;  // the menu's right-alignment mark
                            case 't':
                                t.text += '\t';
                                break;
                            case 'n':
                                t.text += '\n';
                                break;
                            case 'r':
                                t.text += '\r';
                                break;
                            case '\\':
                                t.text += '\\';
                                break;
                            case '"':
                                t.text += '"';
                                break;
                            case 'x': {
                                int v = 0, n = 0;
                                // Two digits at most, so that text may follow directly: \x41B
                                // gives 0x41, an "A", and then a plain "B".
                                while (n < 2 && i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i]))) {
                                    v = v * 16 + (std::isdigit(static_cast<unsigned char>(text[i]))
                                                      ? text[i] - '0'
                                                      : (std::toupper(static_cast<unsigned char>(text[i])) - 'A' + 10));
                                    ++i, ++n;
                                }
                                t.text += static_cast<char>(v);
                                break;
                            }
                            default:
                                // Up to three octal digits, of which the first is already in e,
                                // hence n starts at 1. For \101 the value goes 1, 8, 65, which is
                                // "A".
                                if (e >= '0' && e <= '7') {
                                    int v = e - '0', n = 1;
                                    while (n < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7')
                                        v = v * 8 + (text[i++] - '0'), ++n;
                                    t.text += static_cast<char>(v);
                                } else {
                                    // An unknown escape keeps its backslash, so \q stays two
                                    // characters.
                                    t.text += '\\';
                                    t.text += e;
                                }
                        }
                        continue;
                    }
                    t.text += static_cast<char>(b);
                    ++i;
                }
            } else if (std::isdigit(c)) {
                t.type = Token::Number;
                std::size_t start = i;
                while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i]))) ++i;
                t.text = text.substr(start, i - start);
                // L and U suffixes are removed before conversion, because strtoul would stop at
                // them and the number would be refused. Neither letter is a hex digit, so 0xFFL
                // loses nothing but its suffix.
                std::string digits = t.text;
                while (!digits.empty() &&
                       (digits.back() == 'L' || digits.back() == 'l' || digits.back() == 'U' || digits.back() == 'u'))
                    digits.pop_back();
                char* end = nullptr;
                // Base 0 follows the C prefixes: 0x10 is 16, 010 is 8 and 10 is 10. The unsigned
                // reading lets a style such as 0x80000000 through where long has 32 bits.
                t.value = static_cast<long>(std::strtoul(digits.c_str(), &end, 0));
                // The whole run of letters and digits has to be used up, so 12ab is an error and
                // not 12 followed by a name.
                if (!end || *end) Error(file, line, "bad number " + t.text);
            } else if (std::isalpha(c) || c == '_') {
                t.type = Token::Ident;
                std::size_t start = i;
                // Dots belong to a name, so an unquoted file name such as app.ico is one token.
                while (i < text.size() &&
                       (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_' || text[i] == '.'))
                    ++i;
                t.text = text.substr(start, i - start);
            } else {
                // Any other byte is a token of its own. An include in angle brackets thus starts
                // with a sign and not a string, and Lex passes over it.
                t.type = Token::Punct;
                t.text = std::string(1, static_cast<char>(c));
                ++i;
            }
            out.push_back(t);
        }
        return out;
    }

    static std::string StripComments(const std::string& line, bool& inBlock)
    {
        std::string out;
        bool inString = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(line[i]);
            if (inBlock) {
                if (c == '*' && i + 1 < line.size() && line[i + 1] == '/') inBlock = false, ++i;
                continue;
            }
            if (inString) {
                out += static_cast<char>(c);
                // The second byte of a pair is copied along with the first. Taken alone, a
                // trailing 0x5C just before the closing quote would look like an escape and keep
                // the string open.
                if (sjis::IsLeadByte(c) && i + 1 < line.size() &&
                    sjis::IsTrailByte(static_cast<unsigned char>(line[i + 1]))) {
                    out += line[++i];
                } else if (c == '"') {
                    inString = false;
                } else if (c == '\\' && i + 1 < line.size()) {
                    // The escaped character is copied unseen, so \" does not end the string.
                    out += line[++i];
                }
                continue;
            }
            if (c == '"') inString = true;
            if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') break;
            if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
                inBlock = true, ++i;
                continue;
            }
            out += static_cast<char>(c);
        }
        return out;
    }

    // The platform's names count as defined, so the body of an #ifndef WS_POPUP is skipped without
    // any header having been read.
    bool Defined(const std::string& name) const { return defines.count(name) || Known().count(name); }

    void Lex(const std::string& file, const std::string& bytes)
    {
        // Stops a header that includes itself without a guard, which would otherwise recurse until
        // the stack ran out.
        if (++depth_ > 16) Error(file, 0, "includes nest too deep");
        std::vector<bool> skip;  // one entry per open #if: true while its text is skipped
        bool inBlock = false;
        int lineNo = 0;
        std::size_t pos = 0;
        // With <= a last line without a newline is still read. A file that does end in a newline
        // yields one more, empty line, which adds no tokens.
        while (pos <= bytes.size()) {
            std::size_t nl = bytes.find('\n', pos);
            std::string raw = bytes.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
            pos = nl == std::string::npos ? bytes.size() + 1 : nl + 1;
            ++lineNo;
            if (!raw.empty() && raw.back() == '\r') raw.pop_back();
            std::string line = StripComments(raw, inBlock);
            std::size_t first = line.find_first_not_of(" \t");
            // Taken before the directive changes the stack. Conditional directives are followed
            // even in skipped text, because the nested #if and #endif have to pair up.
            const bool skipping = !skip.empty() && skip.back();
            if (first != std::string::npos && line[first] == '#') {
                std::vector<Token> d = LexLine(file, lineNo, line.substr(first + 1));
                if (d.empty()) continue;
                const std::string& what = d[0].text;
                if (what == "ifdef" || what == "ifndef") {
                    bool def = d.size() > 1 && Defined(d[1].text);
                    // Inside skipped text the entry is true whatever the condition says, so
                    // nothing nested in it is read.
                    skip.push_back(skipping || (what == "ifdef" ? !def : def));
                } else if (what == "if") {
                    // Only a leading number and defined(NAME) are understood. A condition that
                    // starts with another name, as in VER >= 3, counts as false.
                    bool truth = false;
                    if (d.size() > 1 && d[1].type == Token::Number) truth = d[1].value != 0;
                    if (d.size() > 3 && d[1].text == "defined")
                        truth = Defined(d[2].text == "(" ? d[3].text : d[2].text);
                    skip.push_back(skipping || !truth);
                } else if (what == "else") {
                    if (skip.empty()) Error(file, lineNo, "#else without #if");
                    // Flips the branch only where the enclosing text is being read. With stack
                    // {true, true} the inner entry stays true; with {false, true} it becomes false
                    // and the #else part is read.
                    const bool outer = skip.size() > 1 && skip[skip.size() - 2];
                    skip.back() = outer || !skip.back();
                } else if (what == "endif") {
                    if (skip.empty()) Error(file, lineNo, "#endif without #if");
                    skip.pop_back();
                } else if (skipping) {
                    continue;
                } else if (what == "define" && d.size() > 1) {
                    // The body is kept as tokens, not as a value. An empty body is stored as well,
                    // so that #ifdef sees the name.
                    defines[d[1].text] = std::vector<Token>(d.begin() + 2, d.end());
                } else if (what == "undef" && d.size() > 1) {
                    defines.erase(d[1].text);
                } else if (what == "include" && d.size() > 1 && d[1].type == Token::String) {
                    // The included tokens are appended right here, in the place of the directive,
                    // and the header's definitions join the same table.
                    if (FindFile(d[1].text) != set_.files.end()) Read(d[1].text);
                    // Headers of the platform itself (windows.h) add nothing the desktop lacks.
                }
                continue;
            }
            // Skipped text is never split into tokens, so a line there that would not lex raises
            // no error.
            if (skipping) continue;
            for (Token& t : LexLine(file, lineNo, line)) tokens.push_back(t);
        }
        --depth_;
    }

    const ResourceSet& set_;
    int depth_ = 0;
};

// The parsing half, a recursive descent over the reader's tokens. Its methods read through toks_
// and at_, which Symbol and Primary point at another list for a while and then put back. It keeps
// a reference to the reader, which must outlive it.
class Parser {
public:
    Parser(Reader& r) : r_(r), toks_(&r.tokens) {}

    Parsed Parse()
    {
        Parsed out;
        while (!AtEnd()) {
            Token name = Next();
            // A resource normally begins with its name and then its type. STRINGTABLE and LANGUAGE
            // have no name in front, so they must be recognized before a second token is taken as
            // the type.
            if (name.type == Token::Ident && Upper(name.text) == "STRINGTABLE") {
                SkipStatement(name.line);
                continue;
            }
            if (name.type == Token::Ident && (Upper(name.text) == "LANGUAGE")) {
                SkipLine(name.line);
                continue;
            }
            if (AtEnd()) Error(name, "resource without a type");
            Token type = Next();
            const std::string kind = Upper(type.text);
            if (kind == "MENU") {
                SkipAttributes();
                // A second menu of the same name, regardless of case, replaces the first. Dialogs
                // behave alike.
                out.menus[Upper(name.text)] = MenuBlock();
            } else if (kind == "DIALOG" || kind == "DIALOGEX") {
                out.dialogs[Upper(name.text)] = Dialog(name.text);
            } else if (kind == "ICON") {
                out.icons.insert(Upper(name.text));
                SkipLine(type.line);
            } else {
                // Types the desktop has no use for are passed over, with their block if they have
                // one.
                SkipStatement(type.line);
            }
        }
        return out;
    }

    // The value of a #define name, when it reads as a number.
    bool Symbol(const std::string& name, long& value)
    {
        // The name is wrapped in a list of one token, so that Expr expands it just as it would
        // inside a statement.
        Token t;
        t.type = Token::Ident;
        t.text = name;
        std::vector<Token> one{t};
        std::vector<Token>* saved = toks_;
        const std::size_t savedAt = at_;
        toks_ = &one;
        at_ = 0;
        bool ok = true;
        try {
            value = Expr();
        } catch (const DesktopError&) {
            // A definition that holds a string, or anything else that is no number, ends here as a
            // plain false.
            ok = false;
        }
        // This also mends the state after an error. When Primary throws while expanding a
        // definition, toks_ still points at its local list, which is gone by now.
        toks_ = saved;
        at_ = savedAt;
        return ok;
    }

private:
    bool AtEnd() const { return at_ >= toks_->size(); }
    const Token& Peek() const
    {
        // A lasting End token, so callers can look ahead without testing for the end first. It
        // matches no word and no sign.
        static const Token end;
        return AtEnd() ? end : (*toks_)[at_];
    }
    Token Next()
    {
        // This is what ends the loops that wait for END. At the end of the text Peek never
        // satisfies IsEnd, and the next call here throws instead of looping on.
        if (AtEnd()) throw DesktopError("resource script: ends too early");
        return (*toks_)[at_++];
    }
    [[noreturn]] void Error(const Token& t, const std::string& what)
    {
        throw DesktopError(t.file + ":" + std::to_string(t.line) + ": " + what +
                           (t.text.empty() ? "" : " at '" + t.text + "'"));
    }
    // Only names can match, so a caption "END" in quotes does not close a block.
    bool IsWord(const Token& t, const char* word) const { return t.type == Token::Ident && Upper(t.text) == word; }
    bool IsBegin(const Token& t) const { return IsWord(t, "BEGIN") || (t.type == Token::Punct && t.text == "{"); }
    bool IsEnd(const Token& t) const { return IsWord(t, "END") || (t.type == Token::Punct && t.text == "}"); }
    bool IsComma(const Token& t) const { return t.type == Token::Punct && t.text == ","; }

    void SkipLine(int line)
    {
        // Line numbers repeat from file to file, so the file is compared too. It comes from the
        // token read last, so at least one must have been taken before this call.
        const std::string file = (*toks_)[at_ - 1].file;
        while (!AtEnd() && Peek().line == line && Peek().file == file) ++at_;
    }
    void SkipAttributes()
    {
        static const char* attrs[] = {"DISCARDABLE", "MOVEABLE", "PURE",   "PRELOAD",  "LOADONCALL",
                                      "FIXED",       "IMPURE",   "SHARED", "NONSHARED"};
        for (;;) {
            bool any = false;
            for (const char* a : attrs)
                if (IsWord(Peek(), a)) any = true;
            if (!any) return;
            ++at_;
        }
    }
    void SkipStatement(int line)
    {
        // Through the statement's block when it has one, else to its line's end.
        while (!AtEnd() && !IsBegin(Peek())) {
            // A token on a later line that does not open a block already belongs to the next
            // statement and is left for the caller. BEGIN on a later line is still accepted, since
            // the loop condition tests for it first.
            if (Peek().line != line) return;
            ++at_;
        }
        if (AtEnd()) return;
        // Inner blocks are counted, so the END of a nested block does not stop the skipping early.
        int depth = 0;
        do {
            Token t = Next();
            if (IsBegin(t)) ++depth;
            if (IsEnd(t)) --depth;
        } while (depth > 0 && !AtEnd());
    }

    // Reads one operand: a number, a name, a bracketed expression, or one of these after - or ~.
    // The depth counts definitions being expanded inside one another, not brackets.
    long Primary(int depth)
    {
        Token t = Next();
        if (t.type == Token::Punct && t.text == "(") {
            long v = Expr(depth);
            Token close = Next();
            if (close.text != ")") Error(close, "expected ')'");
            return v;
        }
        if (t.type == Token::Punct && t.text == "-") return -Primary(depth);
        if (t.type == Token::Punct && t.text == "~") return ~Primary(depth);
        if (t.type == Token::Number) return t.value;
        if (t.type == Token::Ident) {
            // The script's own definitions come before the platform's names.
            auto d = r_.defines.find(t.text);
            if (d != r_.defines.end()) {
                // Without this bound, A defined as B and B defined as A would recurse forever.
                if (depth > 16) Error(t, "definitions nest too deep");
                // The definition's own tokens, read as an expression of their own.
                std::vector<Token> own = d->second;
                // A definition is evaluated by itself, as if in brackets: with A defined as 1 + 2,
                // the expression 5 - A gives 2, where plain text replacement would give 6. The
                // mark at its end shows whether all of it was read; a body such as 1 2 stops
                // before the 2 and is refused.
                Token stop;
                stop.type = Token::Punct;
                stop.text = "\x01";
                own.push_back(stop);
                std::vector<Token>* savedTokens = toks_;
                const std::size_t savedAt = at_;
                toks_ = &own;
                at_ = 0;
                long v = Expr(depth + 1);
                const bool whole = Peek().text == "\x01";
                // The outer list must be back in place before the return or the error, because own
                // ends with this block.
                toks_ = savedTokens;
                at_ = savedAt;
                if (!whole) Error(t, "cannot read the definition of " + t.text);
                return v;
            }
            auto k = Known().find(t.text);
            if (k != Known().end()) return k->second;
        }
        Error(t, "unknown value");
    }

    // Operators apply strictly from left to right, without precedence: 1 | 1 + 1 is (1 | 1) + 1 =
    // 2, where C would give 3.
    long Expr(int depth = 0)
    {
        long v = 0;
        if (IsWord(Peek(), "NOT")) {
            ++at_;
            v = ~Primary(depth);
        } else {
            v = Primary(depth);
        }
        for (;;) {
            // A reference into the token list that is read again after Primary has moved on. It
            // stays good because parsing never changes that list.
            const Token& t = Peek();
            if (t.type == Token::Punct && (t.text == "|" || t.text == "+")) {
                ++at_;
                if (IsWord(Peek(), "NOT")) {
                    ++at_;
                    // NOT after an operator clears bits instead of adding the complement:
                    // WS_CAPTION | NOT WS_BORDER is 0xC00000 without 0x800000, which leaves
                    // 0x400000.
                    v &= ~Primary(depth);
                } else {
                    long w = Primary(depth);
                    v = t.text == "|" ? (v | w) : (v + w);
                }
            } else if (t.type == Token::Punct && t.text == "-") {
                ++at_;
                v -= Primary(depth);
            } else {
                return v;
            }
        }
    }

    // A style given after a control's defaults: NOT terms take bits away.
    DWORD Style(DWORD defaults)
    {
        // Added and removed bits are gathered apart and the removal comes last, so a NOT wins
        // wherever it stands in the list. Defaults of WS_CHILD | WS_VISIBLE with WS_BORDER | NOT
        // WS_VISIBLE give WS_CHILD | WS_BORDER.
        long add = 0;
        long remove = 0;
        for (;;) {
            bool negate = false;
            if (IsWord(Peek(), "NOT")) ++at_, negate = true;
            long v = Primary(0);
            (negate ? remove : add) |= v;
            if (Peek().type == Token::Punct && Peek().text == "|") {
                ++at_;
                continue;
            }
            break;
        }
        return (defaults | static_cast<DWORD>(add)) & ~static_cast<DWORD>(remove);
    }

    void Comma()
    {
        Token t = Next();
        if (!IsComma(t)) Error(t, "expected ','");
    }
    // Takes the comma only if there is one, which is how optional trailing fields are detected.
    bool MaybeComma()
    {
        if (IsComma(Peek())) {
            ++at_;
            return true;
        }
        return false;
    }
    int Int() { return static_cast<int>(Expr()); }
    std::string Text()
    {
        Token t = Next();
        if (t.type != Token::String) Error(t, "expected a string");
        return t.text;
    }

    // Reads one block from BEGIN through its END. A POPUP calls this again for its own items, so
    // every level consumes its own END and the nesting of the result follows the script.
    std::vector<MenuItem> MenuBlock()
    {
        Token b = Next();
        if (!IsBegin(b)) Error(b, "expected BEGIN");
        std::vector<MenuItem> items;
        while (!IsEnd(Peek())) {
            Token t = Next();
            MenuItem item;
            if (IsWord(t, "POPUP")) {
                item.popup = true;
                item.text = Text();
                while (MaybeComma()) Option(item);
                item.items = MenuBlock();
            } else if (IsWord(t, "MENUITEM")) {
                if (IsWord(Peek(), "SEPARATOR")) {
                    ++at_;
                    item.separator = true;
                } else {
                    item.text = Text();
                    Comma();
                    // WM_COMMAND carries an item's id in 16 bits, so the template keeps no more
                    // than that.
                    item.id = static_cast<UINT>(Int()) & 0xFFFF;
                    while (MaybeComma()) Option(item);
                }
            } else {
                Error(t, "expected POPUP or MENUITEM");
            }
            items.push_back(item);
        }
        ++at_;
        return items;
    }

    // Options add up, as in GRAYED, CHECKED. The two break options are accepted but leave no trace
    // in the item.
    void Option(MenuItem& item)
    {
        Token t = Next();
        const std::string o = Upper(t.text);
        if (o == "CHECKED")
            item.state |= MF_CHECKED;
        else if (o == "GRAYED")
            item.state |= MF_GRAYED;
        else if (o == "INACTIVE")
            item.state |= MF_DISABLED;
        else if (o == "HELP")
            item.state |= kMenuHelp;
        else if (o == "MENUBREAK" || o == "MENUBARBREAK") {
        } else
            Error(t, "unknown menu option");
    }

    DialogTemplate Dialog(const std::string& name)
    {
        DialogTemplate d;
        d.name = name;
        SkipAttributes();
        // The comma operator evaluates from left to right, which these calls rely on, since each
        // one consumes tokens.
        d.x = Int(), Comma(), d.y = Int(), Comma(), d.width = Int(), Comma(), d.height = Int();
        d.style = WS_POPUP | WS_BORDER | WS_SYSMENU;  // the compiler's default
        bool styled = false;
        while (!IsBegin(Peek())) {
            Token t = Next();
            const std::string w = Upper(t.text);
            if (w == "STYLE") {
                // STYLE replaces the whole style, the default included. That is why CAPTION adds
                // WS_CAPTION only when no STYLE has come before it.
                d.style = static_cast<DWORD>(Expr());
                styled = true;
            } else if (w == "CAPTION") {
                d.caption = Text();
                if (!styled) d.style |= WS_CAPTION;
            } else if (w == "FONT") {
                // The size and the face are read to get past them; the template keeps just the
                // DS_SETFONT bit.
                Int(), Comma(), Text();
                d.style |= DS_SETFONT;
            } else if (w == "EXSTYLE") {
                Expr();
            } else if (w == "MENU" || w == "CLASS") {
                Next();
            } else if (w == "LANGUAGE") {
                Int(), Comma(), Int();
            } else {
                Error(t, "unknown dialog statement");
            }
        }
        ++at_;
        while (!IsEnd(Peek())) d.controls.push_back(Control());
        ++at_;
        return d;
    }

    // Reads one control statement. The keywords differ in which fields they have and in their
    // default style, but all produce the same template, with a window class in lower case.
    ControlTemplate Control()
    {
        Token t = Next();
        const std::string w = Upper(t.text);
        ControlTemplate c;
        const DWORD base = WS_CHILD | WS_VISIBLE;
        // Position and, on request, size. ICON asks for the position alone, because its size is
        // optional.
        auto rect = [&](bool size) {
            c.x = Int(), Comma(), c.y = Int();
            if (size) Comma(), c.width = Int(), Comma(), c.height = Int();
        };
        if (w == "CONTROL") {
            c.text = Text();
            Comma();
            // The mask turns IDC_STATIC, which is -1, into 65535.
            c.id = Int() & 0xFFFF;
            Comma();
            Token cls = Next();
            c.className = cls.text;
            // Lowered to agree with the class names that the other branches set.
            for (char& ch : c.className) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            Comma();
            // In a CONTROL statement the style is a required field; in the others it is optional
            // and adjusts the defaults.
            c.style = Style(WS_CHILD | WS_VISIBLE);
            Comma();
            rect(true);
        } else if (w == "LTEXT" || w == "CTEXT" || w == "RTEXT") {
            c.className = "static";
            c.text = Text();
            Comma();
            c.id = Int() & 0xFFFF;
            Comma();
            rect(true);
            // 1 and 2 are the values of SS_CENTER and SS_RIGHT in Known().
            c.style = base | WS_GROUP | (w == "LTEXT" ? SS_LEFT : w == "CTEXT" ? 1u : 2u);
            if (MaybeComma()) c.style = Style(c.style);
        } else if (w == "ICON") {
            c.className = "static";
            // An icon may be given by name, number or string, so any token is taken here, where
            // Text would insist on a string.
            Token n = Next();
            c.text = n.text;
            Comma();
            c.id = Int() & 0xFFFF;
            Comma();
            rect(false);
            c.style = base | SS_ICON;
            // The first extra fields are width and height, which must come as a pair; a style can
            // only follow after them.
            if (MaybeComma()) {
                c.width = Int(), Comma(), c.height = Int();
                if (MaybeComma()) c.style = Style(c.style);
            }
        } else if (w == "PUSHBUTTON" || w == "DEFPUSHBUTTON") {
            c.className = "button";
            c.text = Text();
            Comma();
            c.id = Int() & 0xFFFF;
            Comma();
            rect(true);
            c.style = base | WS_TABSTOP | (w == "DEFPUSHBUTTON" ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            if (MaybeComma()) c.style = Style(c.style);
        } else if (w == "EDITTEXT") {
            // An edit control has no text field in the script, so the id comes first.
            c.className = "edit";
            c.id = Int() & 0xFFFF;
            Comma();
            rect(true);
            c.style = base | WS_BORDER | WS_TABSTOP;
            if (MaybeComma()) c.style = Style(c.style);
        } else {
            Error(t, "unknown control statement");
        }
        while (MaybeComma()) Expr();  // extended style and help id
        return c;
    }

    Reader& r_;
    // A pointer and not a reference, because it is redirected while a definition is evaluated.
    std::vector<Token>* toks_;
    std::size_t at_ = 0;
};

// Reads the script on first use and keeps the result in the desktop's state. An empty main name
// gives an empty result rather than an error. The state cannot name the type Parsed, which is
// private here, hence the cast at the end.
Parsed& Resources()
{
    State& s = S();
    if (!s.parsedResources) {
        auto p = std::make_shared<Parsed>();
        if (!s.resources.main.empty()) {
            Reader r(s.resources);
            r.Read(s.resources.main);
            Parser parser(r);
            *p = parser.Parse();
            // Evaluated once the whole script is read, so a definition may refer to one that comes
            // later. Names without a body or without a numeric value are left out.
            for (auto& [name, tokens] : r.defines) {
                long v = 0;
                if (!tokens.empty() && parser.Symbol(name, v)) p->symbols[name] = v;
            }
        }
        // Stored last, so a script that throws leaves nothing half-read behind, and the next
        // lookup tries again.
        s.parsedResources = p;
    }
    return *static_cast<Parsed*>(s.parsedResources.get());
}

}  // namespace

// Forces the reading now, so that an error in the script surfaces here and not at some later
// lookup.
void ParseResources() { Resources(); }

// Null when there is no such menu. The pointer leads into the kept result, so it is good only
// while the state holds on to that.
const std::vector<MenuItem>* MenuTemplate(const std::string& name)
{
    Parsed& p = Resources();
    auto it = p.menus.find(Upper(name));
    return it == p.menus.end() ? nullptr : &it->second;
}

const DialogTemplate* FindDialog(const std::string& name)
{
    Parsed& p = Resources();
    auto it = p.dialogs.find(Upper(name));
    return it == p.dialogs.end() ? nullptr : &it->second;
}

// Case counts here, unlike in the other lookups. The platform's own names are not found unless the
// script defines them, and value is left untouched on failure.
bool Symbol(const std::string& name, long& value)
{
    Parsed& p = Resources();
    auto it = p.symbols.find(name);
    if (it == p.symbols.end()) return false;
    value = it->second;
    return true;
}

// Tells whether the script has an ICON statement of that name; the image file is not looked at.
bool HasIcon(const std::string& name) { return Resources().icons.count(Upper(name)) > 0; }

}  // namespace sim
