#pragma once
// Cropping and scaling decoded pictures to the encoder's size and pixel format, when a
// stream needs it and has no filter graph. When the decoded size changes mid-stream, the
// bands follow in proportion to the bands first asked for and the scaler is rebuilt.
// Used on the job's worker thread.

#include "FFHandles.h"

struct TCropBands {
    int Top = 0, Bottom = 0, Left = 0, Right = 0;
    bool Any() const { return Top || Bottom || Left || Right; }
};

// Where messages go and what failures do: the stream's position for the size-change line,
// "xerror", and whom the log lines name.
struct TScalerContext {
    int InputFile = 0, InputStream = 0;
    bool ExitOnError = false;
    const void* Sender = nullptr;
};

class TVideoScaler {
  public:
    // Pictures of input size and format, cropped by `bands`, go to the encoder's size and
    // format with the scaler's `flags` (SWS_*). Raises "Cannot allocate temp picture, check
    // pix fmt" and "Cannot get resampling context".
    TVideoScaler(const TCropBands& bands, int inputWidth, int inputHeight,
                 AVPixelFormat inputFormat, const AVCodecContext* encoder, int flags,
                 const TScalerContext& context);

    bool CropNeeded() const { return cropNeeded_; }
    bool ResampleNeeded() const { return resampleNeeded_; }
    const TCropBands& Bands() const { return bands_; }

    // The picture to encode: the decoded one, a cropped view of it or the scaled temporary
    // picture, valid until the next call. Null when a crop failed without "xerror" (the
    // picture is dropped).
    const AVFrame* Apply(const AVFrame* decoded);

  private:
    void FollowSizeChange(const AVFrame* decoded);
    void BuildScaler();

    TCropBands requested_, bands_;
    int firstWidth_, firstHeight_;
    bool cropNeeded_, resampleNeeded_;
    // The cropped size and the format the scaler was built for.
    int builtWidth_, builtHeight_;
    AVPixelFormat builtFormat_;
    int outputWidth_, outputHeight_;
    AVPixelFormat outputFormat_;
    int flags_;
    TScalerContext context_;
    TScalerPtr scaler_;
    TFramePtr cropped_, scaled_;
};
