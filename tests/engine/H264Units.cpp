#include "H264Units.h"

#include <cstdint>

namespace {

class TBitWriter {
  public:
    void Bits(int count, uint32_t value) {
        for (int k = count - 1; k >= 0; --k) bits_.push_back((value >> k) & 1);
    }
    void Ue(uint32_t value) {
        const uint64_t code = uint64_t(value) + 1;
        int length = 0;
        while (code >> (length + 1)) ++length;
        Bits(length, 0);
        for (int k = length; k >= 0; --k) bits_.push_back((code >> k) & 1);
    }
    void Se(int32_t value) { Ue(value > 0 ? uint32_t(2 * value - 1) : uint32_t(-2 * value)); }

    // The unit: its header byte, the payload with its stop bit, a 3 after every two zero
    // bytes that a byte of 0 to 3 follows.
    std::string Unit(int referenceIdc, int type) {
        bits_.push_back(1);
        while (bits_.size() % 8) bits_.push_back(0);
        std::string unit(1, char(referenceIdc << 5 | type));
        int zeros = 0;
        for (size_t at = 0; at < bits_.size(); at += 8) {
            uint8_t byte = 0;
            for (size_t k = 0; k < 8; ++k) byte = uint8_t(byte << 1 | bits_[at + k]);
            if (zeros >= 2 && byte <= 3) {
                unit += '\3';
                zeros = 0;
            }
            unit += char(byte);
            zeros = byte == 0 ? zeros + 1 : 0;
        }
        return unit;
    }

  private:
    std::vector<int> bits_;
};

}  // namespace

std::string SequenceUnit(const TH264Sequence& sequence) {
    TBitWriter bits;
    bits.Bits(8, uint32_t(sequence.Profile));
    bits.Bits(16, 0);  // constraints, level
    bits.Ue(0);        // id
    if (sequence.Profile == 100) {
        bits.Ue(1);                        // 4:2:0
        bits.Ue(0), bits.Ue(0);            // 8 bits
        bits.Bits(1, 0), bits.Bits(1, 1);  // no bypass; scaling lists follow
        for (int k = 0; k < 8; ++k) {
            bits.Bits(1, k == 0);
            if (k == 0)
                for (int n = 0; n < 16; ++n) bits.Se(n == 0 ? 8 : 0);
        }
    }
    bits.Ue(uint32_t(sequence.FrameNumBits - 4));
    bits.Ue(uint32_t(sequence.CountType));
    if (sequence.CountType == 0) bits.Ue(uint32_t(sequence.CountLsbBits - 4));
    if (sequence.CountType == 1) {
        bits.Bits(1, 0), bits.Se(0), bits.Se(0), bits.Ue(1), bits.Se(2);
    }
    bits.Ue(4), bits.Bits(1, 0), bits.Ue(19), bits.Ue(14);  // references, gaps, 320x240
    bits.Bits(1, sequence.FrameMbsOnly);
    if (!sequence.FrameMbsOnly) bits.Bits(1, 0);
    bits.Bits(1, 1), bits.Bits(1, 0), bits.Bits(1, 0);  // direct 8x8, no crop, no VUI
    return bits.Unit(3, 7);
}

std::string PictureSetUnit() {
    TBitWriter bits;
    bits.Ue(0), bits.Ue(0);            // ids
    bits.Bits(1, 1), bits.Bits(1, 0);  // CABAC, no bottom field count
    bits.Ue(0);                        // one slice group
    bits.Ue(2), bits.Ue(0);            // 3 references in list 0, 1 in list 1
    bits.Bits(1, 1), bits.Bits(2, 1);  // weighted prediction, explicit for B-frames too
    bits.Se(0), bits.Se(0), bits.Se(0);
    bits.Bits(1, 1), bits.Bits(1, 0), bits.Bits(1, 0);  // no redundant counts
    return bits.Unit(3, 8);
}

std::string SliceUnit(const TH264Sequence& sequence, const TH264Slice& slice) {
    const bool idr = slice.Kind == 'I', intra = idr || slice.Kind == 'i';
    const bool b = slice.Kind == 'B' || slice.Kind == 'b';
    const int referenceIdc = slice.Kind == 'b' ? 0 : 2;
    TBitWriter bits;
    bits.Ue(0);                      // first macroblock
    bits.Ue(intra ? 7 : b ? 6 : 5);  // all slices of the picture alike
    bits.Ue(0);                      // picture set
    bits.Bits(sequence.FrameNumBits, uint32_t(slice.FrameNum));
    if (!sequence.FrameMbsOnly) {
        bits.Bits(1, slice.Field);
        if (slice.Field) bits.Bits(1, slice.Bottom);
    }
    if (idr) bits.Ue(0);
    if (sequence.CountType == 0) bits.Bits(sequence.CountLsbBits, uint32_t(slice.CountLsb));
    if (sequence.CountType == 1) bits.Se(0);
    if (b) bits.Bits(1, 1);  // spatial direct
    if (!intra) {
        bits.Bits(1, 1);  // the reference counts given: 2 (and 3)
        bits.Ue(1);
        if (b) bits.Ue(2);
        // List 0 modified: one picture back, then done; list 1: six ahead, then a long-term one.
        bits.Bits(1, 1), bits.Ue(0), bits.Ue(0), bits.Ue(3);
        if (b) bits.Bits(1, 1), bits.Ue(1), bits.Ue(5), bits.Ue(2), bits.Ue(9), bits.Ue(3);
        // Weights: the first reference weighted in luma and chroma, the second not.
        bits.Ue(5), bits.Ue(5);
        for (int list = 0; list < (b ? 2 : 1); ++list) {
            bits.Bits(1, 1), bits.Se(-60), bits.Se(100);
            bits.Bits(1, 1), bits.Se(40), bits.Se(-90), bits.Se(7), bits.Se(-33);
            for (int k = 1; k < (list == 0 ? 2 : 3); ++k) bits.Bits(1, 0), bits.Bits(1, 0);
        }
    }
    if (referenceIdc != 0) {
        if (idr) {
            bits.Bits(2, 0);
        } else {
            // Adaptive marking: a short-term picture out, one made long-term, a long-term
            // limit, then maybe 5.
            bits.Bits(1, 1);
            bits.Ue(1), bits.Ue(0), bits.Ue(3), bits.Ue(2), bits.Ue(1), bits.Ue(4), bits.Ue(3);
            if (slice.ResetsCount) bits.Ue(5);
            bits.Ue(0);
        }
    }
    // The rest of the header is not read; ending here, a reading out of step runs past the
    // end rather than finding an operation.
    return bits.Unit(referenceIdc, idr ? 5 : 1);
}

std::string WithStartCodes(const std::vector<std::string>& units) {
    std::string packet;
    for (const std::string& unit : units) packet += std::string("\0\0\0\1", 4) + unit;
    return packet;
}

std::string WithLengths(const std::vector<std::string>& units) {
    std::string packet;
    for (const std::string& unit : units) {
        const size_t size = unit.size();
        packet += {char(size >> 24), char(size >> 16), char(size >> 8), char(size)};
        packet += unit;
    }
    return packet;
}

std::string DecoderConfiguration(const std::string& sequence, const std::string& pictureSet) {
    std::string config = {1, sequence[1], sequence[2], sequence[3], char(0xFF), char(0xE1)};
    for (const std::string* unit : {&sequence, &pictureSet}) {
        if (unit == &pictureSet) config += char(1);
        config += {char(unit->size() >> 8), char(unit->size())};
        config += *unit;
    }
    return config;
}
