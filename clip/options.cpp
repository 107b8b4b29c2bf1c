// The options' toggle and interlock.
#include "clip/options.h"

namespace {
std::uint16_t* Flag(Options* options, OptionId which)
{
    switch (which) {
        case OptionId::kReplaceClip:
            return &options->replaceClip;
        case OptionId::kAutoReply:
            return &options->autoReply;
        case OptionId::kAutoActive:
            break;
    }
    return &options->autoActive;
}
}  // namespace

std::uint16_t OptionValue(const Options& options, OptionId which)
{
    return *Flag(const_cast<Options*>(&options), which);
}

std::optional<OptionId> ToggleOption(Options* options, OptionId which)
{
    std::uint16_t* flag = Flag(options, which);
    *flag = *flag == 0 ? 1 : 0;
    if (which == OptionId::kReplaceClip && options->replaceClip == 0 && options->autoReply != 0)
        return OptionId::kAutoReply;
    if (which == OptionId::kAutoReply && options->autoReply != 0 && options->replaceClip == 0)
        return OptionId::kReplaceClip;
    return std::nullopt;
}

void ToggleOptionAtOnce(Options* options, OptionId which)
{
    // The partner's own toggle never asks for another: it only ever brings
    // the two into agreement.
    if (const std::optional<OptionId> partner = ToggleOption(options, which)) ToggleOption(options, *partner);
}
