#pragma once
// The display order of H.264 pictures, which their types do not tell (B-frames are reference
// pictures too): each picture's order count, read from its first slice header with the
// parameter sets it names. The count starts afresh at an IDR picture and at one that resets
// it (memory management operation 5); the pictures before such a picture show before it.
//
// Counts of type 0 (a count in every slice header) and type 2 (display order is decoding
// order) are read; type 1 (counts derived from frame numbers by cycles) is not.

#include <cstdint>
#include <optional>
#include <vector>

class TH264Order {
  public:
    struct TPlace {
        bool Restart;   // the count starts afresh here
        int64_t Count;  // display order within the run of pictures since the last restart
    };

    // `extradata`: the stream's decoder configuration (avcC, or parameter sets with start
    // codes); packets then hold NAL units with length prefixes or start codes as it says.
    TH264Order(const uint8_t* extradata, int size);

    // The place of the packet's picture, reading the parameter sets the packet carries on its
    // way; none where no picture is found or its count cannot be read.
    std::optional<TPlace> Read(const uint8_t* data, int size);

  private:
    struct TSequence {
        bool Known = false;
        int CountType = 0;
        int FrameNumBits = 0, CountLsbBits = 0;
        bool FrameMbsOnly = true, ColourPlanes = false;
        int ChromaArrayType = 1;
    };
    struct TPictureSet {
        bool Known = false;
        int Sequence = 0;
        bool BottomFieldCount = false, RedundantCount = false, SliceGroups = false;
        bool WeightedPred = false;
        int WeightedBipred = 0;
        int RefsL0 = 1, RefsL1 = 1;
    };

    void ReadUnits(const uint8_t* data, int size, bool lengthPrefixed,
                   std::optional<TPlace>* place);
    void ReadUnit(const uint8_t* data, size_t size, std::optional<TPlace>* place);
    void ReadSequence(const uint8_t* data, size_t size);
    void ReadPictureSet(const uint8_t* data, size_t size);
    std::optional<TPlace> ReadSlice(const uint8_t* data, size_t size);

    int lengthSize_ = 0;  // of the NAL unit length prefixes; 0: start codes
    std::vector<TSequence> sequences_ = std::vector<TSequence>(32);
    std::vector<TPictureSet> pictureSets_ = std::vector<TPictureSet>(256);
    // The last reference picture's count parts (type 0), and pictures since the restart
    // (type 2).
    int64_t prevMsb_ = 0, prevLsb_ = 0;
    int64_t sinceRestart_ = 0;
};
