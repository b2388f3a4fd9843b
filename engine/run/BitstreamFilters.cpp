#include "run/BitstreamFilters.h"

#include <cstring>

#include "TextFormat.h"
#include "job/FFmpegException.h"
#include "options/OptionValues.h"

void AppendBitstreamFilter(TBsfChain& chain, const std::string& value) {
    if (StartsWith(value, "=")) return;
    const size_t equals = value.find('=');
    const std::string name = Trimmed(value.substr(0, equals));
    const AVBitStreamFilter* filter = FF.av_bsf_get_by_name(name.c_str());
    AVBSFContext* context = nullptr;
    if (!filter || FF.av_bsf_alloc(filter, &context) < 0)
        throw FFmpegException(FormatText("Unknown bitstream filter %s", Trimmed(value).c_str()));
    TBsfPtr owned(context);
    if (equals != std::string::npos) {
        const std::string arguments = value.substr(equals + 1);
        if (!context->priv_data ||
            FF.av_set_options_string(context->priv_data, arguments.c_str(), "=", ":") < 0)
            throw FFmpegException(FormatText("Invalid options \"%s\" for bitstream filter %s",
                                             arguments.c_str(), name.c_str()));
    }
    chain.push_back(std::move(owned));
}

void AppendContainerFilters(TBsfChain& chain, const AVOutputFormat* format,
                            const AVCodecParameters* parameters) {
    if (std::strcmp(format->name, "mpegts") == 0 && parameters->codec_id == AV_CODEC_ID_MPEG4 &&
        parameters->extradata_size > 0)
        AppendBitstreamFilter(chain, "dump_extra=freq=keyframe");
}
