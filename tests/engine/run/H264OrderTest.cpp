// The display order of H.264 pictures, read from their headers.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "H264Units.h"
#include "run/H264Order.h"

namespace {

struct TPlaced {
    bool Read, Restart;
    int64_t Count;
    bool operator==(const TPlaced&) const = default;
};
void PrintTo(const TPlaced& p, std::ostream* out) {
    if (!p.Read)
        *out << "none";
    else
        *out << (p.Restart ? "restart " : "") << p.Count;
}
constexpr TPlaced kNone = {false, false, 0};

const uint8_t* Bytes(const std::string& text) {
    return reinterpret_cast<const uint8_t*>(text.data());
}

// The places of the pictures, with the parameter sets in the first packet or in the decoder
// configuration.
std::vector<TPlaced> Places(const TH264Sequence& sequence, const std::vector<TH264Slice>& slices,
                            bool configured) {
    const std::string sps = SequenceUnit(sequence), pps = PictureSetUnit();
    const std::string config = configured ? DecoderConfiguration(sps, pps) : "";
    TH264Order order(Bytes(config), int(config.size()));
    std::vector<TPlaced> placed;
    for (size_t k = 0; k < slices.size(); ++k) {
        std::vector<std::string> units;
        if (k == 0 && !configured) units = {sps, pps};
        units.push_back(SliceUnit(sequence, slices[k]));
        const std::string packet = configured ? WithLengths(units) : WithStartCodes(units);
        const auto place = order.Read(Bytes(packet), int(packet.size()));
        placed.push_back(place ? TPlaced{true, place->Restart, place->Count} : kNone);
    }
    return placed;
}

TEST(H264Order, CountsGiveTheDisplayOrder) {
    const TH264Sequence wrapping{0, 4, 5};  // counts wrap at 32
    const TH264Sequence longFields{0, 16, 16};
    const TH264Sequence fields{0, 4, 6, false};
    const struct {
        const char* Name;
        TH264Sequence Sequence;
        std::vector<TH264Slice> Slices;
        std::vector<TPlaced> Expected;
    } cases[] = {
        // B-frames as references (x264's pyramid), the low bits wrapping: the next reference
        // picture counts on from the last one, a B-frame that is none leaves the base as is.
        {"PyramidWrapping",
         wrapping,
         {{'I', 0},  {'P', 8},  {'B', 4},  {'b', 2},  {'b', 6},  {'P', 16}, {'B', 12},
          {'b', 10}, {'b', 14}, {'P', 24}, {'B', 20}, {'b', 18}, {'b', 22}, {'P', 0},
          {'B', 28}, {'b', 26}, {'b', 30}, {'I', 0},  {'P', 4},  {'b', 2}},
         {{true, true, 0},   {true, false, 8},  {true, false, 4},  {true, false, 2},
          {true, false, 6},  {true, false, 16}, {true, false, 12}, {true, false, 10},
          {true, false, 14}, {true, false, 24}, {true, false, 20}, {true, false, 18},
          {true, false, 22}, {true, false, 32}, {true, false, 28}, {true, false, 26},
          {true, false, 30}, {true, true, 0},   {true, false, 4},  {true, false, 2}}},
        // Only reference pictures give the base the next count is read against.
        {"NonReferencesLeaveTheBase",
         {0, 4, 4},
         {{'I', 0},
          {'P', 6},
          {'b', 2},
          {'b', 4},
          {'P', 12},
          {'b', 8},
          {'b', 10},
          {'P', 4},
          {'b', 14},
          {'b', 0}},
         {{true, true, 0},
          {true, false, 6},
          {true, false, 2},
          {true, false, 4},
          {true, false, 12},
          {true, false, 8},
          {true, false, 10},
          {true, false, 20},
          {true, false, 14},
          {true, false, 16}}},
        // Operation 5 restarts the count with the picture: it counts 0, the next ones on
        // from there (20 lies more than half the range above it); a non-IDR intra picture
        // does not.
        {"MemoryResetRestarts",
         wrapping,
         {{'I', 0},
          {'P', 4},
          {'P', 8, 0, true},
          {'b', 6},
          {'P', 4},
          {'i', 8},
          {'b', 6},
          {'B', 10, 0, true},
          {'b', 2},
          {'b', 20}},
         {{true, true, 0},
          {true, false, 4},
          {true, true, 0},
          {true, false, 6},
          {true, false, 4},
          {true, false, 8},
          {true, false, 6},
          {true, true, 0},
          {true, false, 2},
          {true, false, -12}}},
        // Sixteen-bit fields of zeros: their bytes need emulation prevention.
        {"EscapedHeaders",
         longFields,
         {{'I', 0}, {'P', 2}, {'b', 1}},
         {{true, true, 0}, {true, false, 2}, {true, false, 1}}},
        {"FieldsOfTheirOwn",
         fields,
         {{'I', 0},
          {'P', 4, 1, false, true, false},
          {'P', 5, 1, false, true, true},
          {'b', 2, 2, false, true, false},
          {'b', 3, 2, false, true, true}},
         {{true, true, 0}, {true, false, 4}, {true, false, 5}, {true, false, 2}, {true, false, 3}}},
        // Type 2: display order is decoding order.
        {"DecodingOrder",
         {2, 4, 4},
         {{'I'}, {'P', 0, 1}, {'P', 0, 2}, {'I'}, {'P', 0, 1}},
         {{true, true, 0}, {true, false, 1}, {true, false, 2}, {true, true, 0}, {true, false, 1}}},
        // Type 1 is not read: no place, and the caller keeps the times it has.
        {"CyclesUnread", {1, 4, 4}, {{'I'}, {'P', 0, 1}}, {kNone, kNone}},
    };
    for (const auto& c : cases)
        for (const bool configured : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (configured ? " avcC" : " Annex B"));
            EXPECT_EQ(Places(c.Sequence, c.Slices, configured), c.Expected);
        }
    // The escaped case does hold escapes.
    EXPECT_NE(SliceUnit(longFields, {'P', 2}).find(std::string("\0\0\3", 3)), std::string::npos);
}

// What cannot be read gives no place, and never reads past the packet.
TEST(H264Order, UnreadablePacketsHaveNoPlace) {
    const TH264Sequence sequence;
    const std::string sps = SequenceUnit(sequence), pps = PictureSetUnit();
    const std::string slice = SliceUnit(sequence, {'I', 0});
    const struct {
        const char* Name;
        std::string Packet;
    } cases[] = {
        {"NoParameterSets", WithStartCodes({slice})},
        {"NoPictureSet", WithStartCodes({sps, slice})},
        {"ParameterSetsOnly", WithStartCodes({sps, pps})},
        {"CutShort", WithStartCodes({sps, pps, slice.substr(0, 2)})},
        {"Empty", ""},
        {"Noise", std::string(64, '\xFF')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TH264Order order(nullptr, 0);
        // Copied into a buffer of its own size, so that a read beyond it is caught.
        const std::vector<uint8_t> bytes(c.Packet.begin(), c.Packet.end());
        EXPECT_FALSE(order.Read(bytes.data(), int(bytes.size())));
    }
}

}  // namespace
