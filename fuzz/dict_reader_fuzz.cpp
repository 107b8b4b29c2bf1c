// Fuzz target: the dictionary reader over any file, given any encoding. The
// text it writes fills exactly its size, holds no 0x1A, and is the data
// itself: the file's bytes up to the end for Shift-JIS, and for UTF-8 and
// UTF-16 the same characters, converted back. An error names a place inside
// the file, with the line feeds before it, and the data before it reads.
//
// Input: one byte for the encoding given (its value modulo 4: found,
// Shift-JIS, UTF-8, UTF-16), then the file.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz/harness.h"
#include "unicode/cp932.h"
#include "unicode/dict_reader.h"
#include "unicode/utf8.h"

namespace {
bool IsUtf16(DictTextForm form) { return form == DictTextForm::kUtf16Le || form == DictTextForm::kUtf16Be; }

// The UTF-16 code units of the bytes, in the form's order.
std::u16string Units(const std::string& bytes, DictTextForm form)
{
    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const unsigned a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(form == DictTextForm::kUtf16Le ? a | b << 8 : a << 8 | b));
    }
    return units;
}

// The UTF-8 of well-formed UTF-16 units.
std::string Utf8OfUnits(const std::u16string& units)
{
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        char bytes[kUtf8MaxSequence];
        out.append(bytes, Utf8Encode(c, bytes));
    }
    return out;
}

// The line feeds of the data from its first character to offset.
unsigned long LineFeedsBefore(const std::string& file, const DictReading& r, std::size_t from, std::size_t offset)
{
    const std::string data = file.substr(from, offset - from);
    if (!IsUtf16(r.form)) return static_cast<unsigned long>(std::count(data.begin(), data.end(), '\n'));
    const std::u16string units = Units(data, r.form);
    return static_cast<unsigned long>(std::count(units.begin(), units.end(), u'\n'));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const DictFileEncoding given = static_cast<DictFileEncoding>(data[0] % 4);
    const std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
    const DictReading r = ReadDictFile(file.data(), file.size(), given);
    const std::size_t from = r.mark ? (r.form == DictTextForm::kUtf8 ? 3 : 2) : 0;
    FUZZ_CHECK(from <= file.size(), "the mark inside the file");
    if (given == DictFileEncoding::kShiftJis) FUZZ_CHECK(r.form == DictTextForm::kShiftJis && !r.mark, "as given");

    if (!r.ok()) {
        const DictReadError& e = r.error;
        FUZZ_CHECK(r.form != DictTextForm::kShiftJis, "Shift-JIS is never refused");
        if (e.problem == DictReadProblem::kNoMark) return 0;
        FUZZ_CHECK(e.offset >= from && e.offset < file.size(), "the error inside the data");
        FUZZ_CHECK(e.line == 1 + LineFeedsBefore(file, r, from, e.offset), "the error's line");
        // A file found to be UTF-8 without a mark is valid UTF-8 to its end.
        if (given == DictFileEncoding::kFound && !r.mark)
            FUZZ_CHECK(e.problem == DictReadProblem::kNoShiftJisForm, "found UTF-8 is valid");
        // Everything before the error reads, in the same form.
        const DictReading before = ReadDictFile(
            file.data(), e.offset, r.form == DictTextForm::kUtf8 ? DictFileEncoding::kUtf8 : DictFileEncoding::kUtf16);
        FUZZ_CHECK(before.ok() && before.form == r.form, "the data before the error reads");
        return 0;
    }

    const DictDataEnd& end = r.end;
    FUZZ_CHECK(end.offset >= from && end.offset <= file.size(), "the end inside the file");
    FUZZ_CHECK(end.marked == (end.offset < file.size()), "the data ends early only at a 0x1A");
    FUZZ_CHECK(end.line == 1 + LineFeedsBefore(file, r, from, end.offset), "the end's line");
    if (end.marked && IsUtf16(r.form)) FUZZ_CHECK(Units(file.substr(end.offset, 2), r.form)[0] == 0x1A, "U+001A");
    if (end.marked && !IsUtf16(r.form)) FUZZ_CHECK(file[end.offset] == '\x1A', "a 0x1A at the end");

    // The text fills exactly its size.
    std::string text(r.textSize + 8, '\x5A');
    WriteDictText(file.data(), r, text.data());
    FUZZ_CHECK(text.compare(r.textSize, 8, std::string(8, '\x5A')) == 0, "written past the text's size");
    text.resize(r.textSize);
    FUZZ_CHECK(text.find('\x1A') == std::string::npos, "a 0x1A in the text");

    const std::string dataBytes = file.substr(from, end.offset - from);
    if (r.form == DictTextForm::kShiftJis) {
        FUZZ_CHECK(text == dataBytes, "Shift-JIS text is the file's bytes");
        return 0;
    }
    const TextConversion back = ConvertCp932ToUtf8(text);
    FUZZ_CHECK(back.ok(), "the text converts back");
    const std::string utf8 = r.form == DictTextForm::kUtf8 ? dataBytes : Utf8OfUnits(Units(dataBytes, r.form));
    FUZZ_CHECK(back.text == utf8, "the text is the data's characters");
    return 0;
}
