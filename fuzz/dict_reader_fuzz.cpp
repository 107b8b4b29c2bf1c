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
#include "unicode/carried.h"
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

// Read for Unicode text, a character without a Shift-JIS form is carried,
// never refused: the reading fails only as the Shift-JIS one fails otherwise,
// and its text, each carried character written back, is the data's characters.
void CheckCarried(const std::string& file, DictFileEncoding given, const DictReading& sjis)
{
    const DictText u = ReadDictText(file, given, DictTarget::kUnicodeText);
    if (!sjis.ok() && sjis.error.problem != DictReadProblem::kNoShiftJisForm) {
        FUZZ_CHECK(!u.reading.ok() && u.reading.error.problem == sjis.error.problem, "refused alike");
        return;
    }
    if (!u.reading.ok()) {
        // Past the first character without a form, the file may still be invalid.
        FUZZ_CHECK(!sjis.ok() && u.reading.error.problem != DictReadProblem::kNoShiftJisForm &&
                       u.reading.error.offset > sjis.error.offset,
                   "carried, not refused");
        return;
    }
    FUZZ_CHECK((u.reading.carried == 0) == sjis.ok(), "carried only what has no form");
    if (u.reading.form == DictTextForm::kShiftJis) return;
    std::string utf8;
    for (std::size_t at = 0; at < u.text.size();) {
        if (const char32_t c = ReadCarried(u.text.data() + at, u.text.size() - at)) {
            char bytes[kUtf8MaxSequence];
            utf8.append(bytes, Utf8Encode(c, bytes));
            at += kCarriedLength;
            continue;
        }
        const Cp932Decoded d = Cp932Decode(u.text.data() + at, u.text.size() - at);
        FUZZ_CHECK(d.valid, "the text is characters and carried ones");
        char bytes[kUtf8MaxSequence];
        utf8.append(bytes, Utf8Encode(d.codePoint, bytes));
        at += d.length;
    }
    const std::size_t from = u.reading.mark ? (u.reading.form == DictTextForm::kUtf8 ? 3 : 2) : 0;
    const std::string dataBytes = file.substr(from, u.reading.end.offset - from);
    const std::string want =
        u.reading.form == DictTextForm::kUtf8 ? dataBytes : Utf8OfUnits(Units(dataBytes, u.reading.form));
    FUZZ_CHECK(utf8 == want, "the carried text is the data's characters");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const DictFileEncoding given = static_cast<DictFileEncoding>(data[0] % 4);
    const std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
    const DictReading r = ReadDictFile(file.data(), file.size(), given);
    CheckCarried(file, given, r);
    const std::size_t from = r.mark ? (r.form == DictTextForm::kUtf8 ? 3 : 2) : 0;
    FUZZ_CHECK(from <= file.size(), "the mark inside the file");
    if (given == DictFileEncoding::kShiftJis) FUZZ_CHECK(r.form == DictTextForm::kShiftJis && !r.mark, "as given");

    if (!r.ok()) {
        const DictReadError& e = r.error;
        FUZZ_CHECK(given != DictFileEncoding::kShiftJis, "Shift-JIS given is never refused");
        if (e.problem == DictReadProblem::kNoMark) return 0;
        FUZZ_CHECK(e.offset >= from && e.offset < file.size(), "the error inside the data");
        FUZZ_CHECK(e.line == 1 + LineFeedsBefore(file, r, from, e.offset), "the error's line");
        // Found without a mark, a refused file is neither Shift-JIS nor UTF-8
        // (up to the error, it is both or the one it reads as); a file found
        // to be UTF-8 is valid UTF-8 to its end.
        const bool neither =
            e.problem == DictReadProblem::kNeitherUtf8 || e.problem == DictReadProblem::kNeitherShiftJis;
        FUZZ_CHECK(
            neither == (given == DictFileEncoding::kFound && !r.mark && e.problem != DictReadProblem::kNoShiftJisForm),
            "neither only when found without a mark");
        if (neither) {
            FUZZ_CHECK(!ConvertCp932ToUtf8(file.substr(0, file.find('\x1A'))).ok(), "a refused file is no Shift-JIS");
            return 0;
        }
        if (r.form == DictTextForm::kShiftJis) return 0;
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
