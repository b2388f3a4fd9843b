#pragma once
// Deterministic damage: the same campaign seed and run number always give the same bytes,
// on every machine (no standard distributions, whose results differ between libraries).

#include <cstdint>
#include <string>

class TRandom {
  public:
    TRandom(uint64_t seed, uint64_t stream);
    uint64_t Next();
    // 0 <= result < bound (bound > 0).
    uint64_t Below(uint64_t bound) { return Next() % bound; }

  private:
    uint64_t state_;
};

// One to three of: byte flips, truncation, chunk duplication, chunk removal, an EBML size
// rewritten, an EBML value rewritten. Returns the names of what was done.
std::string MutateMedia(std::string& bytes, TRandom& random);

// One to three of: byte flips, truncation, chunk duplication or removal, a line repeated up
// to thousands of times, a number replaced by an extreme one.
std::string MutateText(std::string& text, TRandom& random);
