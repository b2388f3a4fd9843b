#include "run/H264Order.h"

#include <algorithm>

#include "run/NalBits.h"

namespace {

void SkipScalingList(TNalBits& bits, int size) {
    int last = 8, next = 8;
    for (int k = 0; k < size && !bits.Failed(); ++k) {
        if (next != 0) next = (last + bits.Se() + 256) % 256;
        if (next != 0) last = next;
    }
}

bool HasChromaFormat(uint32_t profile) {
    switch (profile) {
        case 100:
        case 110:
        case 122:
        case 244:
        case 44:
        case 83:
        case 86:
        case 118:
        case 128:
        case 138:
        case 139:
        case 134:
        case 135:
            return true;
        default:
            return false;
    }
}

enum TSliceType { kP = 0, kB = 1, kI = 2, kSP = 3, kSI = 4 };

void SkipListModification(TNalBits& bits) {
    if (!bits.Bit()) return;
    for (uint32_t operation = bits.Ue(); operation != 3 && !bits.Failed(); operation = bits.Ue())
        bits.Ue();
}

void SkipWeights(TNalBits& bits, int references, bool chroma) {
    for (int k = 0; k < references && !bits.Failed(); ++k) {
        if (bits.Bit()) bits.Se(), bits.Se();
        if (chroma && bits.Bit())
            for (int c = 0; c < 2; ++c) bits.Se(), bits.Se();
    }
}

// Whether the reference marking holds operation 5, which resets the counts.
bool ResetsCount(TNalBits& bits) {
    if (!bits.Bit()) return false;
    for (uint32_t operation = bits.Ue(); operation != 0 && !bits.Failed(); operation = bits.Ue()) {
        if (operation == 5) return true;
        if (operation == 1 || operation == 2 || operation == 3 || operation == 6) bits.Ue();
        if (operation == 3 || operation == 4) bits.Ue();
    }
    return false;
}

}  // namespace

TH264Order::TH264Order(const uint8_t* extradata, int size) {
    if (!extradata || size <= 0) return;
    if (extradata[0] != 1) {
        ReadUnits(extradata, size, false, nullptr);
        return;
    }
    // avcC: version, profile, compatibility, level, length size, then counted parameter sets.
    if (size < 7) return;
    lengthSize_ = (extradata[4] & 3) + 1;
    int at = 5;
    for (int list = 0; list < 2 && at < size; ++list) {
        int count = extradata[at++] & (list == 0 ? 0x1F : 0xFF);
        for (; count > 0 && at + 2 <= size; --count) {
            const int length = extradata[at] << 8 | extradata[at + 1];
            at += 2;
            if (at + length > size) return;
            ReadUnit(extradata + at, size_t(length), nullptr);
            at += length;
        }
    }
}

std::optional<TH264Order::TPlace> TH264Order::Read(const uint8_t* data, int size) {
    std::optional<TPlace> place;
    if (data && size > 0) ReadUnits(data, size, lengthSize_ > 0, &place);
    return place;
}

void TH264Order::ReadUnits(const uint8_t* data, int size, bool lengthPrefixed,
                           std::optional<TPlace>* place) {
    const size_t end = size_t(size);
    if (lengthPrefixed) {
        for (size_t at = 0; at + size_t(lengthSize_) <= end && !(place && *place);) {
            size_t length = 0;
            for (int k = 0; k < lengthSize_; ++k) length = length << 8 | data[at++];
            if (length > end - at) return;
            ReadUnit(data + at, length, place);
            at += length;
        }
        return;
    }
    // Start codes: 0 0 1; a unit runs to the next one.
    const auto next = [&](size_t from) {
        for (size_t k = from; k + 3 <= end; ++k)
            if (data[k] == 0 && data[k + 1] == 0 && data[k + 2] == 1) return k;
        return end;
    };
    // Parameter sets come before the pictures that use them: the first slice ends the reading.
    for (size_t start = next(0); start < end && !(place && *place);) {
        const size_t unit = start + 3, following = next(unit);
        ReadUnit(data + unit, following - unit, place);
        start = following;
    }
}

void TH264Order::ReadUnit(const uint8_t* data, size_t size, std::optional<TPlace>* place) {
    if (size < 2) return;
    const int type = data[0] & 0x1F;
    if (type == 7)
        ReadSequence(data + 1, size - 1);
    else if (type == 8)
        ReadPictureSet(data + 1, size - 1);
    else if ((type == 1 || type == 5) && place && !*place)
        *place = ReadSlice(data, size);
}

void TH264Order::ReadSequence(const uint8_t* data, size_t size) {
    TNalBits bits(data, size);
    const uint32_t profile = bits.Bits(8);
    bits.Bits(16);  // constraints, level
    const uint32_t id = bits.Ue();
    TSequence sequence;
    if (HasChromaFormat(profile)) {
        sequence.ChromaArrayType = int(bits.Ue());
        if (sequence.ChromaArrayType == 3) sequence.ColourPlanes = bits.Bit();
        if (sequence.ColourPlanes) sequence.ChromaArrayType = 0;
        bits.Ue(), bits.Ue(), bits.Bit();  // bit depths, lossless bypass
        if (bits.Bit())
            for (int k = 0; k < (sequence.ChromaArrayType == 3 ? 12 : 8); ++k)
                if (bits.Bit()) SkipScalingList(bits, k < 6 ? 16 : 64);
    }
    sequence.FrameNumBits = int(bits.Ue()) + 4;
    sequence.CountType = int(bits.Ue());
    if (sequence.CountType == 0) sequence.CountLsbBits = int(bits.Ue()) + 4;
    if (sequence.CountType == 0 || sequence.CountType == 2) {
        bits.Ue(), bits.Bit(), bits.Ue(), bits.Ue();  // references, gaps, width, height
        sequence.FrameMbsOnly = bits.Bit();
    }
    sequence.Known = !bits.Failed() && id < sequences_.size() && sequence.FrameNumBits <= 16 &&
                     sequence.CountLsbBits <= 16 &&
                     (sequence.CountType == 0 || sequence.CountType == 2);
    if (id < sequences_.size()) sequences_[id] = sequence;
}

void TH264Order::ReadPictureSet(const uint8_t* data, size_t size) {
    TNalBits bits(data, size);
    const uint32_t id = bits.Ue();
    TPictureSet set;
    const uint32_t sequence = bits.Ue();
    set.Sequence = int(std::min<size_t>(sequence, sequences_.size() - 1));
    bits.Bit();  // entropy coding
    set.BottomFieldCount = bits.Bit();
    // Slice groups put nothing before the reference marking; but their syntax here is not
    // read, so what follows is unknown.
    set.SliceGroups = bits.Ue() > 0;
    if (!set.SliceGroups) {
        set.RefsL0 = int(bits.Ue()) + 1;
        set.RefsL1 = int(bits.Ue()) + 1;
        set.WeightedPred = bits.Bit();
        set.WeightedBipred = int(bits.Bits(2));
        bits.Se(), bits.Se(), bits.Se(), bits.Bit(), bits.Bit();  // quantisers, filter, intra
        set.RedundantCount = bits.Bit();
    }
    set.Known = !bits.Failed() && id < pictureSets_.size() && sequence < sequences_.size();
    if (id < pictureSets_.size()) pictureSets_[id] = set;
}

std::optional<TH264Order::TPlace> TH264Order::ReadSlice(const uint8_t* data, size_t size) {
    const int referenceIdc = (data[0] >> 5) & 3;
    const bool idr = (data[0] & 0x1F) == 5;
    TNalBits bits(data + 1, size - 1);
    bits.Ue();  // first macroblock
    const int sliceType = int(bits.Ue() % 5);
    const uint32_t setId = bits.Ue();
    if (setId >= pictureSets_.size() || !pictureSets_[setId].Known) return std::nullopt;
    const TPictureSet& set = pictureSets_[setId];
    const TSequence& sequence = sequences_[size_t(set.Sequence)];
    if (!sequence.Known) return std::nullopt;
    if (sequence.ColourPlanes) bits.Bits(2);
    bits.Bits(sequence.FrameNumBits);
    bool field = false, bottom = false;
    if (!sequence.FrameMbsOnly && (field = bits.Bit())) bottom = bits.Bit();
    if (idr) bits.Ue();
    int64_t lsb = 0, bottomDelta = 0;
    if (sequence.CountType == 0) {
        lsb = bits.Bits(sequence.CountLsbBits);
        if (set.BottomFieldCount && !field) bottomDelta = bits.Se();
    }
    if (bits.Failed()) return std::nullopt;

    // The rest up to the reference marking, for operation 5.
    bool reset = false;
    if (!set.SliceGroups && referenceIdc != 0) {
        if (set.RedundantCount) bits.Ue();
        if (sliceType == kB) bits.Bit();  // direct prediction
        int refsL0 = set.RefsL0, refsL1 = set.RefsL1;
        if ((sliceType == kP || sliceType == kSP || sliceType == kB) && bits.Bit()) {
            refsL0 = int(bits.Ue()) + 1;
            if (sliceType == kB) refsL1 = int(bits.Ue()) + 1;
        }
        if (sliceType != kI && sliceType != kSI) SkipListModification(bits);
        if (sliceType == kB) SkipListModification(bits);
        if ((set.WeightedPred && (sliceType == kP || sliceType == kSP)) ||
            (set.WeightedBipred == 1 && sliceType == kB)) {
            const bool chroma = sequence.ChromaArrayType != 0;
            bits.Ue();
            if (chroma) bits.Ue();
            SkipWeights(bits, refsL0, chroma);
            if (sliceType == kB) SkipWeights(bits, refsL1, chroma);
        }
        if (idr)
            bits.Bits(2);
        else
            reset = ResetsCount(bits) && !bits.Failed();
    }

    TPlace place{idr || reset, 0};
    if (idr) prevMsb_ = prevLsb_ = sinceRestart_ = 0;
    if (sequence.CountType == 2) {
        place.Count = reset ? 0 : sinceRestart_;
        sinceRestart_ = place.Count + 1;
        return place;
    }
    const int64_t range = int64_t(1) << sequence.CountLsbBits;
    int64_t msb = prevMsb_;
    if (lsb < prevLsb_ && prevLsb_ - lsb >= range / 2)
        msb += range;
    else if (lsb > prevLsb_ && lsb - prevLsb_ > range / 2)
        msb -= range;
    const int64_t top = msb + lsb;
    // A field's count is its own; a frame's that of its first field.
    const int64_t count = !field ? std::min(top, top + bottomDelta) : top;
    place.Count = count;
    if (reset) {
        // The picture counts from zero; the next ones from its top field's count.
        place.Count = 0;
        prevMsb_ = 0;
        prevLsb_ = bottom ? 0 : top - count;
    } else if (referenceIdc != 0) {
        prevMsb_ = msb;
        prevLsb_ = lsb;
    }
    return place;
}
