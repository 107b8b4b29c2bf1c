// Dictionary and input handling shared by the durevo subcommands.
#include "tools/dict_source.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <langinfo.h>
#include <sys/stat.h>

#include <cctype>
#include <clocale>

#include "tools/io.h"
#include "unicode/byte_display.h"

// Maps the option words of a command line and the process's locale to encodings and message
// settings, then loads a dictionary with them. LoadDictionaryFromCommandLine bundles the display
// mode, the watcher, the language and the target into one sink that the loader reports through,
// and ShowMessage prints what arrives. The two locale lookups are worked out once and kept for the
// process.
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

// Words that texts and dictionaries share fall through to ParseEncoding, so "utf-8" works here
// while "utf-16" stays refused for texts. On false *encoding is left as it was.
bool ParseDictEncoding(const std::string& name, Encoding* encoding)
{
    if (name == "utf-16") {
        *encoding = Encoding::Utf16;
        return true;
    }
    if (name == "auto") {
        *encoding = Encoding::Auto;
        return true;
    }
    return ParseEncoding(name, encoding);
}

DictFileEncoding DictEncodingOf(Encoding encoding)
{
    switch (encoding) {
        case Encoding::Cp932:
            return DictFileEncoding::kShiftJis;
        case Encoding::Utf8:
            return DictFileEncoding::kUtf8;
        case Encoding::Utf16:
            return DictFileEncoding::kUtf16;
        case Encoding::Auto:
            break;
    }
    // Auto breaks out of the switch to reach this, as would a value outside the enumerators.
    return DictFileEncoding::kFound;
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
        // Until this call a C program runs in the "C" locale, and nl_langinfo would name that
        // locale's character set rather than the user's. It changes LC_CTYPE for the whole
        // process, once, on the first call.
        std::setlocale(LC_CTYPE, "");
        std::string codeset = nl_langinfo(CODESET);
        // Upper case lets one entry in the list match "sjis" and "SJIS" alike; the unsigned char
        // cast matters because toupper is undefined for most negative values.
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
// Each message of a load on standard error, in UTF-8 or as the loader's bytes.
void ShowMessage(void* context, const DictMessage& m)
{
    const MessageDisplay display = *static_cast<const MessageDisplay*>(context);
    const std::string_view text = display == MessageDisplay::Bytes && !m.loaderText.empty() ? m.loaderText : m.text;
    std::fprintf(stderr, "%s: %.*s\n", m.error ? "error" : "warning", static_cast<int>(text.size()), text.data());
}
}  // namespace

DictLanguage LocaleLanguage()
{
    static const DictLanguage language = [] {
        // The language of messages: LC_ALL, else LC_MESSAGES, else LANG.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            // The first variable that is not empty decides: LC_ALL=C with LANG=ja_JP.UTF-8 gives
            // English, while an empty LC_ALL lets the later ones be looked at.
            if (value && *value)
                return std::string_view(value).starts_with("ja") ? DictLanguage::kJapanese : DictLanguage::kEnglish;
        }
        return DictLanguage::kEnglish;
    }();
    return language;
}

Encoding LocaleTextEncoding()
{
    return LocaleMessageDisplay() == MessageDisplay::Bytes ? Encoding::Cp932 : Encoding::Utf8;
}

DictLoad LoadDictionaryFromCommandLine(const std::string& path, Encoding encoding, MessageDisplay display,
                                       const LoadSink* watcher, Encoding textEncoding, bool add)
{
    const DictTarget target = textEncoding == Encoding::Utf8 ? DictTarget::kUnicodeText : DictTarget::kShiftJisText;
    // The sink holds the address of this function's own display parameter, so it must not be used
    // after the return.
    const DictLoadSink sink{&display, ShowMessage, watcher, LocaleLanguage(), target};
    // A FIFO named on the command line is the user's choice: it is read.
    DictFileRead how;
    how.fifos = true;
    // Standard input is read here, in any encoding; when it cannot be read,
    // the loader reports "-" as a file it cannot open.
    const auto loadFile = add ? AddDictionaryFile : LoadDictionaryFile;
    if (path != kStandardInput) return loadFile(path.c_str(), DictEncodingOf(encoding), &sink, how);
    std::optional<std::string> bytes = ReadAll(path);
    if (!bytes) return loadFile(path.c_str(), DictFileEncoding::kShiftJis, &sink, {});
    // An empty file is an empty dictionary; a pipe that gave nothing is no dictionary.
    struct stat st;
    if (bytes->empty() && (fstat(0, &st) != 0 || !S_ISREG(st.st_mode))) {
        std::fputs("error: standard input: nothing came from it: no dictionary was read\n", stderr);
        return DictLoad{};
    }
    const auto loadBytes = add ? AddDictionaryBytes : LoadDictionaryBytes;
    // The temporary string from InputName lives until the end of this full expression, so its
    // c_str() stays valid throughout the call.
    return loadBytes(std::move(*bytes), DictEncodingOf(encoding), InputName(path).c_str(), &sink);
}
