#include "video/display_filter.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/pixdesc.h>
}

#include "video/av_handles.h"
#include "video/hlg_exposure.h"

namespace trimbay {

namespace {

// The exposure filter's name in the chain, to set it picture by picture.
constexpr char kExposureFilter[] = "exposure@light";
// One luma sample in this many along and down a picture is looked at.
constexpr int kExposureStep = 8;

const char* transferName(AVColorTransferCharacteristic transfer) {
  return transfer == AVCOL_TRC_SMPTE2084 ? "smpte2084" : "arib-std-b67";
}

}  // namespace

std::optional<std::string> displayFilters(const AVFrame& picture, bool interlacedStream, int width,
                                          int height) {
  std::string chain;
  const AVPixFmtDescriptor* form = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture.format));
  if (form != nullptr && (form->flags & AV_PIX_FMT_FLAG_ALPHA) != 0) {
    // Seen over black: each colour scaled by its opacity, the offsets of
    // video range kept, so that a fully transparent pixel is black. The
    // filter takes planar pictures with alpha; others are converted first.
    const auto format = static_cast<AVPixelFormat>(picture.format);
    const bool planarWithAlpha = format == AV_PIX_FMT_YUVA420P || format == AV_PIX_FMT_YUVA422P ||
                                 format == AV_PIX_FMT_YUVA444P || format == AV_PIX_FMT_GBRAP;
    chain = planarWithAlpha ? "premultiply=inplace=1" : "format=yuva444p,premultiply=inplace=1";
  }
  if (interlacedStream || picture.interlaced_frame) {
    if (!chain.empty()) chain += ",";
    // One picture per frame, each at its own time; progressive pictures of a
    // mixed stream pass untouched.
    chain += "bwdif=mode=send_frame:parity=auto:deint=interlaced";
  }
  const auto transfer = static_cast<AVColorTransferCharacteristic>(picture.color_trc);
  if (transfer == AVCOL_TRC_SMPTE2084 || transfer == AVCOL_TRC_ARIB_STD_B67) {
    if (!chain.empty()) chain += ",";
    // Scaled to the decode size first, so that the rest works on few pixels;
    // to linear light with the reference white of BT.2408 (203 cd/m²) at 1;
    // BT.709 primaries; for HLG, each picture's own exposure (hlg_exposure.h:
    // set picture by picture, nothing for a master graded to BT.2408);
    // Möbius's curve, linear up to 0.9 of white, so that what an SDR grade
    // shows is kept and only highlights are pressed down; then BT.709 video
    // range.
    chain += "zscale=w=" + std::to_string(width) + ":h=" + std::to_string(height) +
             ":tin=" + transferName(transfer) + ":pin=bt2020:min=bt2020nc:rin=" +
             (picture.color_range == AVCOL_RANGE_JPEG ? "pc" : "tv") +
             ":t=linear:npl=203,format=gbrpf32le,zscale=p=bt709,";
    if (transfer == AVCOL_TRC_ARIB_STD_B67)
      chain += std::string(kExposureFilter) + "=exposure=0:black=0,";
    chain += "tonemap=tonemap=mobius:param=0.9:desat=0,zscale=t=bt709:m=bt709:r=tv,format=yuv420p";
  }
  if (chain.empty()) return std::nullopt;
  return chain;
}

DisplayNeeds displayNeeds(const AVFrame& picture, bool interlacedStream, int width, int height) {
  return DisplayNeeds{displayFilters(picture, interlacedStream, width, height), picture.width,
                      picture.height, picture.format, picture.sample_aspect_ratio};
}

Expected<DisplayFilter> DisplayFilter::make(const AVFrame& first, AVRational timeBase,
                                            const std::string& filters) {
  DisplayFilter filter;
  filter.graph_.reset(avfilter_graph_alloc());
  if (!filter.graph_) return Failure{"cannot set up the picture filter"};
  // The graph runs on the decoding thread: no threads of its own.
  filter.graph_->nb_threads = 1;
  const AVRational shape =
      first.sample_aspect_ratio.num > 0 ? first.sample_aspect_ratio : AVRational{1, 1};
  const std::string source =
      "video_size=" + std::to_string(first.width) + "x" + std::to_string(first.height) +
      ":pix_fmt=" + std::to_string(first.format) + ":time_base=" + std::to_string(timeBase.num) +
      "/" + std::to_string(timeBase.den) + ":pixel_aspect=" + std::to_string(shape.num) + "/" +
      std::to_string(shape.den);
  int rc = avfilter_graph_create_filter(&filter.source_, avfilter_get_by_name("buffer"), "in",
                                        source.c_str(), nullptr, filter.graph_.get());
  if (rc < 0) return Failure{av::errorText(rc)};
  rc = avfilter_graph_create_filter(&filter.sink_, avfilter_get_by_name("buffersink"), "out",
                                    nullptr, nullptr, filter.graph_.get());
  if (rc < 0) return Failure{av::errorText(rc)};

  AVFilterInOut* outputs = avfilter_inout_alloc();
  AVFilterInOut* inputs = avfilter_inout_alloc();
  if (outputs == nullptr || inputs == nullptr) {
    avfilter_inout_free(&outputs);
    avfilter_inout_free(&inputs);
    return Failure{"cannot set up the picture filter"};
  }
  outputs->name = av_strdup("in");
  outputs->filter_ctx = filter.source_;
  inputs->name = av_strdup("out");
  inputs->filter_ctx = filter.sink_;
  rc = avfilter_graph_parse_ptr(filter.graph_.get(), filters.c_str(), &inputs, &outputs, nullptr);
  avfilter_inout_free(&outputs);
  avfilter_inout_free(&inputs);
  if (rc < 0) return Failure{av::errorText(rc)};
  rc = avfilter_graph_config(filter.graph_.get(), nullptr);
  if (rc < 0) return Failure{av::errorText(rc)};
  filter.timeBase_ = timeBase;
  filter.adjustsExposure_ = filters.find(kExposureFilter) != std::string::npos;
  return filter;
}

Expected<void> DisplayFilter::send(AVFrame* picture) {
  if (picture != nullptr && adjustsExposure_) {
    // The picture's exposure, for the picture itself: at its time.
    const double stops = hlgExposureStops(lumaSignal(*picture, kExposureStep, signal_));
    const std::string value = std::to_string(stops);
    const int queued =
        picture->pts == AV_NOPTS_VALUE
            ? avfilter_graph_send_command(graph_.get(), kExposureFilter, "exposure", value.c_str(),
                                          nullptr, 0, 0)
            : avfilter_graph_queue_command(graph_.get(), kExposureFilter, "exposure", value.c_str(),
                                           0, picture->pts * av_q2d(timeBase_));
    if (queued < 0) return Failure{av::errorText(queued)};
  }
  const int rc = av_buffersrc_add_frame_flags(source_, picture, AV_BUFFERSRC_FLAG_KEEP_REF);
  if (rc < 0) return Failure{av::errorText(rc)};
  return {};
}

Expected<bool> DisplayFilter::receive(AVFrame* out) {
  const int rc = av_buffersink_get_frame(sink_, out);
  if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return false;
  if (rc < 0) return Failure{av::errorText(rc)};
  // The deinterlacer counts in half the input's time base.
  if (out->pts != AV_NOPTS_VALUE) {
    out->pts = av_rescale_q(out->pts, av_buffersink_get_time_base(sink_), timeBase_);
  }
  return true;
}

}  // namespace trimbay
