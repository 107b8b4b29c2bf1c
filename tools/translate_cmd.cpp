// durevo translate: the clipboard translation of a text, on the command line.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/scan.h"
#include "tools/command_line.h"
#include "tools/dict_source.h"
#include "tools/subcommands.h"

namespace {
const char kUsage[] = "usage: durevo translate --dict FILE [--encoding cp932|utf-8] [--limit BYTES] [INPUT]\n";

const char kHelp[] =
    "durevo translate --dict FILE [--encoding cp932|utf-8] [--limit BYTES] [INPUT]\n"
    "\n"
    "Translates INPUT (a file; standard input when absent or -) with the dictionary FILE,\n"
    "exactly as the clipboard translator does, and writes the result to standard\n"
    "output. The text is the input's bytes up to the first 0x00 byte.\n"
    "\n"
    "  --dict FILE        the dictionary file, read by the program's own loader; each\n"
    "                     message it would show goes to standard error as a line\n"
    "                     'warning: TEXT' or 'error: TEXT'\n"
    "  --encoding cp932   bytes pass through unconverted (the default)\n"
    "  --encoding utf-8   the dictionary and the input are converted from UTF-8 to\n"
    "                     CP932 first, the output and messages back to UTF-8; a\n"
    "                     character without a CP932 form is an error\n"
    "  --limit BYTES      translate as into an output block of BYTES bytes (at least 1):\n"
    "                     64000 gives what the clipboard translator shows; without it\n"
    "                     the whole text is translated\n"
    "\n"
    "Exit status: 0 when the dictionary was read to its end and the text translated;\n"
    "1 when the load ended early or a conversion failed (nothing is written to\n"
    "standard output); 2 for a usage error.\n";

bool ParseLimit(const std::string& text, std::size_t* limit)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (errno != 0 || value < 1 || value > (1ull << 31)) return false;
    *limit = static_cast<std::size_t>(value);
    return true;
}

void Append(void* context, const char* bytes, std::size_t count)
{
    static_cast<std::string*>(context)->append(bytes, count);
}

// The whole text, however long.
std::string TranslateWhole(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    ScanUnbounded(text.c_str(), Append, &out);
    return out;
}
}  // namespace

int TranslateCommand(const Args& args)
{
    CommandLine line;
    const std::string problem = ReadCommandLine(args, {"--limit"}, true, &line);
    if (line.help) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (!problem.empty()) return UsageError("translate", problem, kUsage);
    std::size_t limit = 0;
    const auto limitText = line.values.find("--limit");
    if (limitText != line.values.end() && !ParseLimit(limitText->second, &limit))
        return UsageError("translate", "--limit takes a number of bytes from 1 to 2147483648", kUsage);
    const std::string& dict = line.dict;
    const Encoding encoding = line.encoding;
    const bool haveInput = line.haveOperand;
    const std::string& input = line.operand;

    const MessageDisplay display = encoding == Encoding::Utf8 ? MessageDisplay::Utf8 : MessageDisplay::Bytes;
    if (!LoadDictionaryFromCommandLine(dict, encoding, display)) return 1;
    std::string text;
    if (!ReadInputText(haveInput ? input : std::string(), encoding, &text)) return 1;

    std::string result;
    if (limit != 0) {
        // The bounded result is never longer than the whole one, and a block
        // just big enough for the whole one and its NUL gives it unchanged: a
        // larger limit needs no larger block (--limit 2147483648 on a short
        // text must not ask for two gigabytes).
        const std::size_t whole = ScanUnbounded(
            text.c_str(), [](void*, const char*, std::size_t) {}, nullptr);
        const std::size_t size = std::min(limit, whole + 1);
        std::string block(size, '\0');
        result.assign(block.data(), ScanBounded(text.c_str(), block.data(), size).written);
    } else {
        result = TranslateWhole(text);
    }
    return WriteOutputText(result, encoding) ? 0 : 1;
}
