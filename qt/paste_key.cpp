// The PasteKey setting, and the sender that sends nothing.
#include "qt/paste_key.h"

#include <cctype>
#include <string>

namespace {
std::string Folded(std::string_view text)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    std::string folded;
    for (std::size_t i = begin; i < end; ++i) {
        folded += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    }
    return folded;
}

class NoPasteSender : public PasteSender {
public:
    bool Available() const override { return false; }
    void Send(PasteKey) override {}
};
}  // namespace

std::unique_ptr<PasteSender> MakeNoPasteSender() { return std::make_unique<NoPasteSender>(); }

PasteKey ParsePasteKey(std::string_view text)
{
    const std::string folded = Folded(text);
    if (folded == "shift+insert") return PasteKey::kShiftInsert;
    if (folded == "ctrl+shift+v") return PasteKey::kCtrlShiftV;
    return PasteKey::kCtrlV;
}
