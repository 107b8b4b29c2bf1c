// Dictionary and input handling shared by the durevo subcommands.
#include "tools/dict_source.h"

#include <cstdint>
#include <cstdio>

#include <langinfo.h>

#include <cctype>
#include <clocale>

#include "core/byte_source.h"
#include "tools/io.h"
#include "unicode/byte_display.h"
#include "unicode/utf8.h"

bool ParseEncoding(const std::string& name, Encoding* encoding)
{
    if (name == "cp932") {
        *encoding = Encoding::Cp932;
        return true;
    }
    if (name == "utf-8") {
        *encoding = Encoding::Utf8;
        return true;
    }
    return false;
}

bool ParseMessageDisplay(const std::string& name, MessageDisplay* display)
{
    if (name == "cp932") {
        *display = MessageDisplay::Bytes;
        return true;
    }
    if (name == "locale") {
        *display = LocaleMessageDisplay();
        return true;
    }
    return false;
}

MessageDisplay LocaleMessageDisplay()
{
    static const MessageDisplay display = [] {
        std::setlocale(LC_CTYPE, "");
        std::string codeset = nl_langinfo(CODESET);
        for (char& c : codeset) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (const char* shiftJis : {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "CP932", "WINDOWS-31J", "MS_KANJI"}) {
            if (codeset == shiftJis) return MessageDisplay::Bytes;
        }
        return MessageDisplay::Utf8;
    }();
    return display;
}

void PrintConversionError(const std::string& what, const TextConversion& failed)
{
    std::fprintf(stderr, "error: %s: %s at byte %zu\n", what.c_str(), TextConversionErrorText(failed.error),
                 failed.errorOffset);
}

namespace {
// The loader's sink on the command line: each message goes to standard
// error, and everything to the watcher first.
struct Console {
    MessageDisplay display;
    const LoadSink* watcher;
};

void OnPiece(void* context, std::uint16_t lineNumber, const char* bytes, std::size_t length)
{
    const LoadSink* w = static_cast<Console*>(context)->watcher;
    if (w && w->piece) w->piece(w->context, lineNumber, bytes, length);
}

void OnTokens(void* context, const char* search, const char* replacement)
{
    const LoadSink* w = static_cast<Console*>(context)->watcher;
    if (w && w->tokens) w->tokens(w->context, search, replacement);
}

void OnPair(void* context, const char* search, const char* replacement, bool added)
{
    const LoadSink* w = static_cast<Console*>(context)->watcher;
    if (w && w->pair) w->pair(w->context, search, replacement, added);
}

void OnMessage(void* context, const char* text, LoadSeverity severity, std::size_t pathLength)
{
    const Console* console = static_cast<Console*>(context);
    const LoadSink* w = console->watcher;
    if (w && w->message) w->message(w->context, text, severity, pathLength);
    std::string message = text;
    if (console->display == MessageDisplay::Utf8) {
        message = message.substr(0, pathLength) + Cp932ForDisplay(message.substr(pathLength));
    }
    std::fprintf(stderr, "%s: %s\n", severity == kLoadWarning ? "warning" : "error", message.c_str());
}
}  // namespace

bool LoadDictionaryFromCommandLine(const std::string& path, Encoding encoding, MessageDisplay display,
                                   const LoadSink* watcher)
{
    Console console{display, watcher};
    const LoadSink sink{&console, OnPiece, OnTokens, OnPair, OnMessage};
    // An unreadable file is reported by the loader itself, as in CP932 mode.
    // Standard input ("-") is read here in either encoding.
    std::optional<std::string> bytes;
    const bool standardInput = path == kStandardInput;
    if (encoding == Encoding::Utf8 || standardInput) bytes = ReadAll(path);
    if (!bytes) return LoadDictionaryFromPath(path.c_str(), &sink) == kLoadCompleted;
    const std::string name = InputName(path);
    if (encoding == Encoding::Cp932) {
        MemoryBytes memory{bytes->data(), bytes->size()};
        ByteSource source = MemoryByteSource(&memory);
        return LoadDictionaryFromSource(&source, name.c_str(), &sink) == kLoadCompleted;
    }

    // A character with no Shift-JIS form could never match Shift-JIS text.
    TextConversion converted = ConvertUtf8ToCp932(*bytes);
    if (!converted.ok()) {
        PrintConversionError(name, converted);
        return false;
    }
    MemoryBytes memory{converted.text.data(), converted.text.size()};
    ByteSource source = MemoryByteSource(&memory);
    return LoadDictionaryFromSource(&source, name.c_str(), &sink) == kLoadCompleted;
}

bool ReadInputText(const std::string& path, Encoding encoding, std::string* text)
{
    std::string reason;
    std::optional<std::string> bytes = ReadAll(path, &reason);
    const std::string name = InputName(path);
    if (!bytes) {
        std::fprintf(stderr, "error: %s: cannot read: %s\n", name.c_str(), reason.c_str());
        return false;
    }
    // Clipboard text is a NUL-terminated string: it ends at the first 0x00.
    const std::size_t nul = bytes->find('\0');
    if (nul != std::string::npos) bytes->resize(nul);
    const std::size_t invalid = Utf8FirstInvalid(bytes->data(), bytes->size());
    if (encoding == Encoding::Utf8 && invalid != bytes->size()) {
        PrintConversionError(name, TextConversion{{}, kNotValidUtf8, invalid});
        return false;
    }
    *text = std::move(*bytes);
    return true;
}
