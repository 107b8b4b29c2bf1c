// The dictionary byte stream over a buffered source.
#include "core/dict_stream.h"

namespace {
unsigned long readsUntilFailure = 0;

long ReadOsFile(void* context, void* buffer, std::size_t size)
{
    return OsFileRead(static_cast<OsFile*>(context), buffer, size);
}

void Start(DictStream* stream, ByteSource* source)
{
    stream->source = source;
    stream->ended = false;
    stream->pos = stream->len = 0;
}

// Refills the buffer; false when no byte came (end, or error).
bool Refill(DictStream* s, bool* failed)
{
    long n;
    if (readsUntilFailure != 0 && --readsUntilFailure == 0) {
        n = -1;
    } else {
        n = s->source->read(s->source->context, s->buffer, sizeof s->buffer);
    }
    // A source that claims more than it was asked for has failed.
    if (n > static_cast<long>(sizeof s->buffer)) n = -1;
    s->pos = 0;
    s->len = n > 0 ? static_cast<std::size_t>(n) : 0;
    *failed = n < 0;
    return n > 0;
}
}  // namespace

bool DictStreamOpen(DictStream* stream, const char* path)
{
    stream->file = OsFileOpenRead(path);
    stream->fileSource = {stream->file, ReadOsFile};
    Start(stream, &stream->fileSource);
    return stream->file != nullptr;
}

void DictStreamFromSource(DictStream* stream, ByteSource* source)
{
    stream->file = nullptr;
    Start(stream, source);
}

std::size_t DictStreamNextPiece(DictStream* s, char* line)
{
    std::size_t n = 0;
    while (!s->ended && n < kPieceMax) {
        if (s->pos == s->len) {
            bool failed = false;
            if (!Refill(s, &failed)) {
                s->ended = true;
                if (failed) n = 0;  // the piece being read is lost
                break;
            }
        }
        const unsigned char b = s->buffer[s->pos++];
        if (b == 0x0D) continue;  // carriage returns vanish wherever they stand
        if (b == 0x1A) {          // end of data: nothing after it is seen
            s->ended = true;
            break;
        }
        line[n++] = static_cast<char>(b);
        if (b == 0x0A) break;
    }
    line[n] = '\0';
    return n;
}

void DictStreamClose(DictStream* stream)
{
    if (stream->file) OsFileClose(stream->file);
    stream->file = nullptr;
}

void DictStreamFailReadAt(unsigned long read) { readsUntilFailure = read; }
