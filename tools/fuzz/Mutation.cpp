#include "Mutation.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "Ebml.h"

namespace {

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Values that sit on the edges of every integer and float field.
uint64_t EdgeValue(TRandom& random, size_t length) {
    const int bits = int(length * 8);
    const uint64_t all = bits >= 64 ? ~0ull : (1ull << bits) - 1;
    switch (random.Below(6)) {
        case 0:
            return 0;
        case 1:
            return all;
        case 2:
            return all >> 1;  // largest positive
        case 3:
            return (all >> 1) + 1;  // most negative
        case 4:
            return 1 + random.Below(2);  // tiny
        default:
            return random.Next() & all;
    }
}

void FlipBytes(std::string& bytes, TRandom& random) {
    for (uint64_t n = 1 + random.Below(8); n > 0 && !bytes.empty(); --n)
        bytes[random.Below(bytes.size())] ^= char(1 + random.Below(255));
}

void Truncate(std::string& bytes, TRandom& random) {
    bytes.resize(random.Below(bytes.size() + 1));
}

void DuplicateChunk(std::string& bytes, TRandom& random) {
    if (bytes.empty()) return;
    const size_t from = random.Below(bytes.size());
    const size_t length = 1 + random.Below(std::min<size_t>(4096, bytes.size() - from));
    const std::string chunk = bytes.substr(from, length);
    bytes.insert(random.Below(bytes.size() + 1), chunk);
}

void RemoveChunk(std::string& bytes, TRandom& random) {
    if (bytes.empty()) return;
    const size_t from = random.Below(bytes.size());
    bytes.erase(from, 1 + random.Below(std::min<size_t>(4096, bytes.size() - from)));
}

// The size field of one element, its length kept: zero, unknown, huge, off by a little.
void CorruptSize(std::string& bytes, TRandom& random) {
    const auto elements = EbmlElements(bytes);
    if (elements.empty()) return;
    const TEbmlElement& element = elements[random.Below(elements.size())];
    const int length = element.SizeLength;
    const uint64_t limit = (1ull << (7 * length)) - 1;  // all ones: "unknown"
    uint64_t size = 0;
    switch (random.Below(4)) {
        case 0:
            size = 0;
            break;
        case 1:
            size = limit;
            break;
        case 2:
            size = limit - 1;
            break;
        default:
            size = (element.DataLength + random.Below(33) - 16) & limit;
            break;
    }
    const uint64_t field = (1ull << (7 * length)) | size;  // with the length marker
    for (int i = 0; i < length; ++i)
        bytes[element.SizeAt + size_t(i)] = char(field >> (8 * (length - 1 - i)));
}

// The payload of one short element (numbers, floats, flags): an edge value.
void CorruptValue(std::string& bytes, TRandom& random) {
    std::vector<TEbmlElement> values;
    for (const TEbmlElement& element : EbmlElements(bytes))
        if (element.DataLength > 0 && element.DataLength <= 8) values.push_back(element);
    if (values.empty()) return;
    const TEbmlElement& element = values[random.Below(values.size())];
    SetEbmlUnsigned(bytes, element, EdgeValue(random, element.DataLength));
}

// The payload of one short element widened to 8 bytes and set to an edge value there: the
// values of 2^31 and 2^63 that a payload of its own length cannot hold.
void WidenValue(std::string& bytes, TRandom& random) {
    const auto elements = EbmlElements(bytes);
    std::vector<size_t> values;
    for (size_t i = 0; i < elements.size(); ++i)
        if (elements[i].DataLength > 0 && elements[i].DataLength < 8) values.push_back(i);
    if (values.empty()) return;
    const size_t length = random.Below(2) ? 8 : 4;
    SetEbmlUnsignedResized(bytes, elements, values[random.Below(values.size())],
                           EdgeValue(random, length), length);
}

void RepeatLine(std::string& text, TRandom& random) {
    if (text.empty()) return;
    const size_t start = text.rfind('\n', random.Below(text.size()));
    const size_t from = start == std::string::npos ? 0 : start + 1;
    const size_t end = text.find('\n', from);
    const std::string line =
        text.substr(from, end == std::string::npos ? std::string::npos : end - from + 1);
    const uint64_t times = random.Below(4) == 0 ? 1 + random.Below(20000) : 1 + random.Below(20);
    std::string repeated;
    for (uint64_t i = 0; i < times; ++i) repeated += line;
    text.insert(from, repeated);
}

void ReplaceNumber(std::string& text, TRandom& random) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] >= '0' && text[i] <= '9' && (i == 0 || text[i - 1] < '0' || text[i - 1] > '9'))
            starts.push_back(i);
    if (starts.empty()) return;
    const size_t from = starts[random.Below(starts.size())];
    size_t end = from;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    static const char* const kExtremes[] = {"0",
                                            "-1",
                                            "2147483647",
                                            "2147483648",
                                            "4294967296",
                                            "9223372036854775807",
                                            "99999999999999999999999",
                                            "-2147483649"};
    text.replace(from, end - from, kExtremes[random.Below(std::size(kExtremes))]);
}

using TMutation = void (*)(std::string&, TRandom&);
struct TNamedMutation {
    const char* Name;
    TMutation Apply;
};

std::string ApplySome(std::string& bytes, TRandom& random, const TNamedMutation* list,
                      size_t count) {
    std::string names;
    for (uint64_t n = 1 + random.Below(3); n > 0; --n) {
        const TNamedMutation& mutation = list[random.Below(count)];
        mutation.Apply(bytes, random);
        names += names.empty() ? mutation.Name : std::string(",") + mutation.Name;
    }
    return names;
}

}  // namespace

TRandom::TRandom(uint64_t seed, uint64_t stream) : state_(seed) {
    uint64_t mix = stream ^ 0xD1B54A32D192ED03ull;
    state_ ^= SplitMix(mix);
}

uint64_t TRandom::Next() {
    return SplitMix(state_);
}

std::string MutateMedia(std::string& bytes, TRandom& random) {
    static const TNamedMutation kMutations[] = {
        {"flip", FlipBytes},          {"truncate", Truncate},     {"duplicate", DuplicateChunk},
        {"remove", RemoveChunk},      {"ebml-size", CorruptSize}, {"ebml-value", CorruptValue},
        {"ebml-value", CorruptValue}, {"ebml-widen", WidenValue},
    };
    return ApplySome(bytes, random, kMutations, std::size(kMutations));
}

std::string MutateText(std::string& text, TRandom& random) {
    static const TNamedMutation kMutations[] = {
        {"flip", FlipBytes},     {"truncate", Truncate},      {"duplicate", DuplicateChunk},
        {"remove", RemoveChunk}, {"repeat-line", RepeatLine}, {"number", ReplaceNumber},
    };
    return ApplySome(text, random, kMutations, std::size(kMutations));
}
