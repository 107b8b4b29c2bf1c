// The spool of a translated text.
#include "tools/result_spool.h"

#include "core/sjis.h"
#include "unicode/cp932.h"

ResultSpool::~ResultSpool()
{
    if (file_) std::fclose(file_);
}

void ResultSpool::Spill()
{
    // The temporary file is tried for only once; when there is none, memory_ simply goes on
    // growing.
    if (!file_ && !fileFailed_) {
        file_ = std::tmpfile();
        fileFailed_ = file_ == nullptr;
    }
    if (!file_) return;
    if (std::fwrite(memory_.data(), 1, memory_.size(), file_) != memory_.size()) {
        std::fclose(file_);
        file_ = nullptr;
        fileFailed_ = true;  // the spooled part is lost: CopyTo says so
        size_ = static_cast<std::size_t>(-1);
        return;
    }
    memory_.clear();
}

void ResultSpool::Append(const char* bytes, std::size_t count)
{
    if (count == 0) return;
    memory_.append(bytes, count);
    size_ += count;
    last_ = bytes[count - 1];
    // The file, if there is one, holds the start of the text and memory_ what came after it, which
    // is the order CopyTo relies on.
    if (memory_.size() >= kInMemory) Spill();
}

namespace {
// How many of the bytes can be shown without the ones after them: all but a
// lead byte at the end that the next piece may complete.
std::size_t WholeCharacters(const std::string& cp932)
{
    // The walk starts at the front because the last byte alone cannot tell: 0x83 is a lead byte
    // but also a valid trail byte. 0x83 0x83 is one whole character and gives 2, while 0x41 0x83
    // gives 1 and leaves the 0x83 waiting.
    std::size_t at = 0;
    while (at + 1 < cp932.size()) {
        const Cp932Decoded d = Cp932Decode(cp932.data() + at, cp932.size() - at);
        at += d.valid ? d.length : 1;
    }
    if (at + 1 == cp932.size() && sjis::IsLeadByte(static_cast<unsigned char>(cp932[at]))) return at;
    return cp932.size();
}

void Put(CommandOutput* out, const std::string& bytes, std::string (*convert)(const std::string&))
{
    if (!convert) {
        WriteOutput(out, bytes.data(), bytes.size());
        return;
    }
    const std::string shown = convert(bytes);
    WriteOutput(out, shown.data(), shown.size());
}
}  // namespace

bool ResultSpool::CopyTo(CommandOutput* out, std::string (*convert)(const std::string&))
{
    if (size_ == static_cast<std::size_t>(-1)) return false;
    if (file_) {
        // A stream that was just written must be flushed or repositioned before it is read.
        if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) return false;
        std::string piece;
        std::string chunk(kInMemory, '\0');
        std::size_t n;
        while ((n = std::fread(chunk.data(), 1, chunk.size(), file_)) > 0) {
            piece.append(chunk.data(), n);
            const std::size_t whole = convert ? WholeCharacters(piece) : piece.size();
            Put(out, piece.substr(0, whole), convert);
            piece.erase(0, whole);
        }
        if (std::ferror(file_)) return false;
        // A lead byte left over from the file's last chunk goes in front of memory_, where its
        // trail byte is, so the two are converted together.
        memory_.insert(0, piece);
    }
    Put(out, memory_, convert);
    return true;
}
