#include "TestPattern.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "TestMedia.h"

namespace {

struct TYuv {
    uint8_t Y, U, V;
};

// BT.601, limited range: what the scaler assumes for untagged 4:2:0 video.
TYuv ToYuv(TPatternColour c) {
    // The weights expect channels of 0 to 255. White sums to 219, so Y is 235 and U and V stay at
    // 128; black gives 16, 128, 128.
    const double r = c.R, g = c.G, b = c.B;
    return {uint8_t(std::lround(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255)),
            uint8_t(std::lround(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255)),
            uint8_t(std::lround(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255))};
}

// Right and bottom are exclusive. All four edges must be even, because the chroma planes are
// filled at half the coordinates, and must lie inside the frame, because nothing is clipped here.
void FillRect(AVFrame* frame, int left, int top, int right, int bottom, TYuv colour) {
    for (int y = top; y < bottom; ++y)
        std::memset(frame->data[0] + y * frame->linesize[0] + left, colour.Y, right - left);
    for (int y = top / 2; y < bottom / 2; ++y) {
        std::memset(frame->data[1] + y * frame->linesize[1] + left / 2, colour.U,
                    (right - left) / 2);
        std::memset(frame->data[2] + y * frame->linesize[2] + left / 2, colour.V,
                    (right - left) / 2);
    }
}

int Even(int value) {
    return value & ~1;
}

}  // namespace

int MarkerLeft(int frame, int width) {
    return Even(frame * 16 % std::max(2, width / 2));
}

void DrawPatternFrame(AVFrame* frame, int index) {
    const int width = frame->width, height = frame->height;
    const int barsBottom = Even(height * 3 / 4);
    for (int bar = 0; bar < 4; ++bar)
        FillRect(frame, Even(bar * width / 4), 0,
                 bar == 3 ? Even(width) : Even((bar + 1) * width / 4), barsBottom,
                 ToYuv(kPatternBars[bar]));
    FillRect(frame, 0, barsBottom, Even(width), Even(height), ToYuv({0, 0, 0}));
    const int size = std::max(2, Even(height / 8));
    const int top = barsBottom + Even((height - barsBottom - size) / 2);
    const int left = MarkerLeft(index, width);
    FillRect(frame, left, top, left + size, top + size, ToYuv({255, 255, 255}));
}

namespace {

// Unsigned arithmetic wraps by definition, so the result is the same on every platform. The shifts
// bring high bits down, which matters to the grain, as it uses only the lowest three.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    return h ^ (h >> 15);
}

// A plane that repeats every Width x Height pixels, so that the camera can pan for ever.
struct TTexturePlane {
    int Width, Height;
    std::vector<uint8_t> Pixels;

    // Coordinates must not be negative, since % would keep the sign and index before the plane.
    uint8_t At(int x, int y) const {
        return Pixels[size_t(y % Height) * size_t(Width) + size_t(x % Width)];
    }
};

// Value noise on a lattice of `cell` pixels, repeating with the plane; 0 to 1.
double LatticeNoise(int x, int y, int cell, int width, int height, uint32_t seed) {
    // Both sizes must be multiples of the cell: 2048 / 256 gives 8 columns, and the corner right
    // of the last one wraps to column 0, which makes the edges meet.
    const int columns = width / cell, rows = height / cell;
    const int cx = x / cell, cy = y / cell;
    // The curve is flat at 0 and 1, so neighbouring cells join without visible creases.
    const auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    const double fx = smooth(double(x % cell) / cell), fy = smooth(double(y % cell) / cell);
    const auto corner = [&](int i, int j) {
        return double(Hash(uint32_t((cx + i) % columns), uint32_t((cy + j) % rows), seed) >> 8) /
               double(1 << 24);
    };
    const double top = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * fx;
    const double bottom = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * fx;
    return top + (bottom - top) * fy;
}

// Octaves from `largest` down to two pixels, each half as strong as the one before, with the
// contrast stretched to `low`..`high`.
TTexturePlane FractalPlane(int width, int height, int largest, uint32_t seed, int low, int high) {
    TTexturePlane plane{width, height, std::vector<uint8_t>(size_t(width) * size_t(height))};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double sum = 0, weight = 0, amplitude = 1;
            for (int cell = largest; cell >= 2; cell /= 2, amplitude *= 0.6) {
                // Adding the cell size to the seed gives each octave its own lattice values.
                sum += amplitude * LatticeNoise(x, y, cell, width, height, seed + uint32_t(cell));
                weight += amplitude;
            }
            // A weighted mean of octaves crowds around 0.5, so distances from the middle are
            // multiplied by 2.5: 0.6 becomes 0.75, and from 0.7 up everything ends at 1.
            const double value = std::clamp(0.5 + (sum / weight - 0.5) * 2.5, 0.0, 1.0);
            plane.Pixels[size_t(y) * size_t(width) + size_t(x)] =
                uint8_t(std::lround(low + value * (high - low)));
        }
    return plane;
}

// The chroma planes have half the luma size and half its largest cell, so all three repeat after
// the same distance in the picture.
struct TDetailedScene {
    TTexturePlane Y = FractalPlane(2048, 1024, 256, 1, 16, 235);
    TTexturePlane U = FractalPlane(1024, 512, 128, 2, 88, 168);
    TTexturePlane V = FractalPlane(1024, 512, 128, 3, 88, 168);
};

const TDetailedScene& DetailedScene() {
    static const TDetailedScene scene;
    return scene;
}

// The scene at an offset, under fresh grain in each picture when `grainy`.
void DrawScene(AVFrame* frame, int index, int dx, int dy, bool grainy) {
    const TDetailedScene& scene = DetailedScene();
    for (int y = 0; y < frame->height; ++y) {
        uint8_t* row = frame->data[0] + y * frame->linesize[0];
        for (int x = 0; x < frame->width; ++x) {
            const int grain =
                grainy ? int(Hash(uint32_t(x), uint32_t(y), uint32_t(index)) & 7) - 3 : 0;
            row[x] = uint8_t(std::clamp(scene.Y.At(x + dx, y + dy) + grain, 16, 235));
        }
    }
    for (int y = 0; y < (frame->height + 1) / 2; ++y)
        for (int x = 0; x < (frame->width + 1) / 2; ++x) {
            frame->data[1][y * frame->linesize[1] + x] = scene.U.At(x + dx / 2, y + dy / 2);
            frame->data[2][y * frame->linesize[2] + x] = scene.V.At(x + dx / 2, y + dy / 2);
        }
}

}  // namespace

void DrawDetailedFrame(AVFrame* frame, int index) {
    // A steady pan with a hand-held wobble; even, so that the chroma planes move with it.
    const int dx = Even(4 * index + int(std::lround(8 * std::sin(index / 9.0))) + 64);
    const int dy = Even(index + int(std::lround(4 * std::sin(index / 13.0))) + 64);
    DrawScene(frame, index, dx, dy, true);
}

void DrawCalmFrame(AVFrame* frame, int index) {
    DrawScene(frame, index, Even(index + 64), 64, false);
}

void DrawBoxedFrame(AVFrame* frame, int index, int width, int height, void (*draw)(AVFrame*, int)) {
    FillRect(frame, 0, 0, Even(frame->width), Even(frame->height), ToYuv({0, 0, 0}));
    const int left = Even((frame->width - width) / 2), top = Even((frame->height - height) / 2);
    AVFrame picture = *frame;  // a view of the centre; it owns nothing
    picture.width = width;
    picture.height = height;
    picture.data[0] += top * frame->linesize[0] + left;
    for (int plane = 1; plane < 3; ++plane)
        picture.data[plane] += top / 2 * frame->linesize[plane] + left / 2;
    draw(&picture, index);
}

bool DrawToneFrame(AVFrame* frame, int64_t firstSample, double frequency, double level) {
    const auto format = AVSampleFormat(frame->format);
    const int channels = frame->ch_layout.nb_channels;
    for (int i = 0; i < frame->nb_samples; ++i) {
        const double t = double(firstSample + i) / frame->sample_rate;
        const double value = level * std::sin(2 * M_PI * frequency * t);
        for (int c = 0; c < channels; ++c) {
            switch (format) {
                case AV_SAMPLE_FMT_FLTP:
                    reinterpret_cast<float*>(frame->data[c])[i] = float(value);
                    break;
                case AV_SAMPLE_FMT_FLT:
                    reinterpret_cast<float*>(frame->data[0])[i * channels + c] = float(value);
                    break;
                case AV_SAMPLE_FMT_S16P:
                    reinterpret_cast<int16_t*>(frame->data[c])[i] = int16_t(value * 32767);
                    break;
                case AV_SAMPLE_FMT_S16:
                    reinterpret_cast<int16_t*>(frame->data[0])[i * channels + c] =
                        int16_t(value * 32767);
                    break;
                default:
                    return false;
            }
        }
    }
    return true;
}
