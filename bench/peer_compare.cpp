// Checks the Aho-Corasick peer's output against our scan's, step by step.
//
//   peer_compare dump DICT PAIRS
//       writes search\0replacement\0 for every entry the loader made of DICT,
//       so that the peer is built from exactly our table's pairs
//   peer_compare compare DICT TEXT PEER_OUTPUT PEER_MATCHES
//       prints one JSON object; exit status 1 when the outputs differ anywhere
//       but where the two disagree on what a match is
//
// The two agree on the longest search string that begins at a position. They
// differ on which positions are tried: the peer tries every byte, while our
// scan steps over the second byte of a double-byte character it copied, so a
// search string that begins on that byte is a match only to the peer. And our
// scan takes a one-byte search string that is a lone lead byte only where the
// text's bucket is that byte's own. Both sides are cut into segments between
// the positions where both begin a step; a segment's output must be identical
// unless its first step is one of these two places.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bench/bench_support.h"
#include "core/dict_table.h"
#include "core/scan.h"

namespace {
struct Step {
    std::size_t at;
    std::size_t length;
    std::string_view out;
    bool match;       // a search string was replaced (otherwise bytes were copied)
    bool copiedPair;  // our scan copied a double-byte character whole
};

template <class Visit>
void ForEachEntry(Visit visit)
{
    for (std::uint16_t b = 0; b < kDictBuckets; ++b) {
        for (const DictEntry* e = DictBucketHead(b); e; e = e->next) visit(*e);
    }
}

// Our scan's steps as the scan takes them; text ends at a NUL.
std::vector<Step> OurSteps(std::string_view text)
{
    std::vector<Step> steps;
    ScanTraced(
        text.data(),
        [](void* context, std::size_t at, const ScanStep& step, const char* bytes, std::size_t count) {
            const bool match = step.entry != nullptr;
            static_cast<std::vector<Step>*>(context)->push_back(
                {at, step.consumed, std::string_view(bytes, count), match, !match && step.consumed == 2});
        },
        &steps);
    return steps;
}

// The peer's matches with a one-byte copy step for every byte between them.
std::vector<Step> PeerSteps(std::string_view text, const std::string& matchFile,
                            const std::unordered_map<std::string_view, std::string_view>& pairs, bool* known)
{
    std::vector<Step> steps;
    std::size_t at = 0;
    *known = true;
    for (std::size_t i = 0; i + 8 <= matchFile.size(); i += 8) {
        std::uint32_t start, end;
        std::memcpy(&start, matchFile.data() + i, 4);
        std::memcpy(&end, matchFile.data() + i + 4, 4);
        if (start < at || end <= start || end > text.size()) {
            *known = false;
            return steps;
        }
        for (; at < start; ++at) steps.push_back({at, 1, text.substr(at, 1), false, false});
        const auto pair = pairs.find(text.substr(start, end - start));
        if (pair == pairs.end()) {
            *known = false;
            return steps;
        }
        steps.push_back({start, end - start, pair->second, true, false});
        at = end;
    }
    for (; at < text.size(); ++at) steps.push_back({at, 1, text.substr(at, 1), false, false});
    return steps;
}

// Positions on the second byte of a double-byte character our scan copied
// where some search string begins.
std::size_t TrailByteStarts(std::string_view text, const std::vector<Step>& ours,
                            const std::unordered_map<std::string_view, std::string_view>& pairs)
{
    std::set<std::size_t> lengths;
    for (const auto& pair : pairs) lengths.insert(pair.first.size());
    std::size_t count = 0;
    for (const Step& step : ours) {
        if (!step.copiedPair) continue;
        const std::size_t at = step.at + 1;
        for (const std::size_t length : lengths) {
            if (at + length > text.size()) break;
            if (pairs.count(text.substr(at, length))) {
                ++count;
                break;
            }
        }
    }
    return count;
}

int Dump(const char* dict, const char* out)
{
    if (!LoadTable(dict)) return 2;
    std::FILE* f = std::fopen(out, "wb");
    if (!f) {
        std::perror(out);
        return 2;
    }
    ForEachEntry([&](const DictEntry& e) {
        std::fwrite(e.search, 1, std::strlen(e.search) + 1, f);
        std::fwrite(e.replacement, 1, std::strlen(e.replacement) + 1, f);
    });
    return std::fclose(f) == 0 ? 0 : 2;
}

int Compare(const char* dict, const char* textPath, const char* peerOutPath, const char* matchPath)
{
    if (!LoadTable(dict)) return 2;
    std::string file = ReadWhole(textPath);
    const std::string_view text(file.c_str());  // up to the first NUL, as both read it
    const std::string peerOut = ReadWhole(peerOutPath);
    const std::string matchFile = ReadWhole(matchPath);

    std::unordered_map<std::string_view, std::string_view> pairs;
    std::size_t loneLeadEntries = 0;
    ForEachEntry([&](const DictEntry& e) {
        pairs.emplace(std::string_view(e.search, e.length), e.replacement);
        const auto b = static_cast<unsigned char>(e.search[0]);
        if (e.length == 1 && ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC))) ++loneLeadEntries;
    });

    const std::vector<Step> ours = OurSteps(text);
    bool known = false;
    const std::vector<Step> peer = PeerSteps(text, matchFile, pairs, &known);
    std::string ourOut, rebuilt;
    for (const Step& s : ours) ourOut += s.out;
    for (const Step& s : peer) rebuilt += s.out;
    // The steps stand for the peer's own output only if they rebuild it.
    const bool peerSteps = known && rebuilt == peerOut;

    std::size_t segments = 0, agreeingIn = 0, identicalOut = 0, trailByte = 0, loneLead = 0, unexplained = 0;
    std::vector<std::size_t> firstUnexplained;
    std::size_t i = 0, j = 0, ourAt = 0, peerAt = 0, start = 0, iStart = 0, jStart = 0;
    std::string a, b;
    while (peerSteps && (i < ours.size() || j < peer.size())) {
        if (ourAt <= peerAt && i < ours.size()) {
            a += ours[i].out;
            ourAt += ours[i++].length;
        } else {
            b += peer[j].out;
            peerAt += peer[j++].length;
        }
        if (ourAt != peerAt) continue;
        ++segments;
        if (a == b) {
            agreeingIn += ourAt - start;
            identicalOut += a.size();
        } else {
            const Step& o = ours[iStart];
            const Step& p = peer[jStart];
            if (o.copiedPair && !p.match && jStart + 1 < peer.size() && peer[jStart + 1].match &&
                peer[jStart + 1].at == o.at + 1) {
                ++trailByte;
            } else if (o.copiedPair && p.match && p.length == 1) {
                ++loneLead;
            } else {
                ++unexplained;
                if (firstUnexplained.size() < 10) firstUnexplained.push_back(o.at);
            }
        }
        a.clear();
        b.clear();
        start = ourAt;
        iStart = i;
        jStart = j;
    }

    std::printf(
        "{\"text_bytes\": %zu, \"our_out_bytes\": %zu, \"peer_out_bytes\": %zu, \"identical\": %s, "
        "\"peer_steps_rebuild_its_output\": %s, \"segments\": %zu, \"agreeing_input_bytes\": %zu, "
        "\"identical_output_bytes\": %zu, \"peer_match_on_trail_byte\": %zu, "
        "\"lone_lead_byte_match\": %zu, \"unexplained\": %zu, \"trail_byte_starts\": %zu, "
        "\"lone_lead_entries\": %zu, \"first_unexplained_at\": [",
        text.size(), ourOut.size(), peerOut.size(), ourOut == peerOut ? "true" : "false", peerSteps ? "true" : "false",
        segments, agreeingIn, identicalOut, trailByte, loneLead, unexplained, TrailByteStarts(text, ours, pairs),
        loneLeadEntries);
    for (std::size_t k = 0; k < firstUnexplained.size(); ++k) std::printf("%s%zu", k ? ", " : "", firstUnexplained[k]);
    std::printf("]}\n");
    return peerSteps && unexplained == 0 ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "dump") == 0) return Dump(argv[2], argv[3]);
    if (argc == 6 && std::strcmp(argv[1], "compare") == 0) return Compare(argv[2], argv[3], argv[4], argv[5]);
    std::fprintf(stderr,
                 "usage: peer_compare dump DICT PAIRS\n"
                 "       peer_compare compare DICT TEXT PEER_OUTPUT PEER_MATCHES\n");
    return 2;
}
