#pragma once

#include <cstddef>
#include <cstdint>

// Bits of a NAL unit's payload, most significant first, skipping the emulation prevention
// bytes (a 3 after two zero bytes). Reading past the end gives zeros and marks it failed.
class TNalBits {
  public:
    TNalBits(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Failed() const { return failed_; }

    uint32_t Bit() {
        if (bit_ == 0) {
            if (at_ < size_ && zeros_ >= 2 && data_[at_] == 3) {
                zeros_ = 0;
                ++at_;
            }
            if (at_ >= size_) {
                failed_ = true;
                return 0;
            }
            zeros_ = data_[at_] == 0 ? zeros_ + 1 : 0;
        }
        const uint32_t value = (data_[at_] >> (7 - bit_)) & 1;
        if (++bit_ == 8) {
            bit_ = 0;
            ++at_;
        }
        return value;
    }

    uint32_t Bits(int count) {
        uint32_t value = 0;
        for (int k = 0; k < count; ++k) value = value << 1 | Bit();
        return value;
    }

    // Exp-Golomb codes.
    uint32_t Ue() {
        int zeros = 0;
        while (!Bit()) {
            if (failed_ || ++zeros > 31) {
                failed_ = true;
                return 0;
            }
        }
        return uint32_t((uint64_t(1) << zeros) - 1 + Bits(zeros));
    }
    int32_t Se() {
        const uint32_t code = Ue();
        return code & 1 ? int32_t((code + 1) / 2) : -int32_t(code / 2);
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
    int bit_ = 0, zeros_ = 0;
    bool failed_ = false;
};
