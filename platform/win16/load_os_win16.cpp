// The 16-bit program's load: the loader reads the file itself.
#include "platform/load_os.h"

LoadResult LoadDictionaryForWindow(const char* title, const char* path, const LoadSink* boxes, char* caption)
{
    const LoadResult result = LoadDictionaryFromPath(path, boxes);
    if (result == kLoadCompleted) FormatLoadCaption(title, caption);
    return result;
}
