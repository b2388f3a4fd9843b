#pragma once
// The pictures and sounds of the generated media (see TestMedia.h for the picture).

#include <cstdint>

#include "FFApi.h"

// Draws frame `index` of the pattern into an allocated 4:2:0 planar 8-bit frame.
void DrawPatternFrame(AVFrame* frame, int index);

// Draws frame `index` of a scene with the detail and motion of camera footage, into the same
// kind of frame: a texture with structure at every scale that the camera pans across
// unsteadily, under fresh grain in every frame. The pattern compresses to almost nothing;
// this makes encoders work as hard as a real source does.
void DrawDetailedFrame(AVFrame* frame, int index);

// The same scene filmed calmly: no grain, and a slow steady pan. An easy source of the same
// picture, for what an encoder spends on the easy against the hard.
void DrawCalmFrame(AVFrame* frame, int index);

// Draws frame `index` with `draw` at width x height (even) in the centre of the frame, on
// black: a picture letterboxed or pillarboxed into a frame of another shape.
void DrawBoxedFrame(AVFrame* frame, int index, int width, int height, void (*draw)(AVFrame*, int));

// Fills an allocated audio frame with a sine tone of peak `level` (a fraction of full scale);
// false for a sample format it cannot write.
bool DrawToneFrame(AVFrame* frame, int64_t firstSample, double frequency, double level);
