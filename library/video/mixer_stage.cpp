#include "video/mixer_stage.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/base/gstbasetransform.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/graph.h"
#include "video/shared_scaler.h"

namespace zelvo {

namespace {

// The controls' units are videobalance's own.
struct ColorControl {
  int32_t property;
  float min, max, neutral;
};
constexpr ColorControl kColorControls[] = {
    {ZELVO_COLOR_BRIGHTNESS, -1.0f, 1.0f, 0.0f},
    {ZELVO_COLOR_CONTRAST, 0.0f, 2.0f, 1.0f},
    {ZELVO_COLOR_HUE, -1.0f, 1.0f, 0.0f},
    {ZELVO_COLOR_SATURATION, 0.0f, 2.0f, 1.0f},
};
constexpr float kColorStep = 0.01f;

bool InRange(float value, int32_t property) {
  for (const ColorControl &control : kColorControls)
    if (control.property == property) return value >= control.min && value <= control.max;
  return false;
}

// videobox announces its output without the stream's colorimetry and chroma
// siting (it may turn YUV into RGB and back). When it keeps the stream's
// format it keeps its colours too, so the stream's own values are put back
// on the way out. Without them every converter behind it would guess:
// the matrix of an SD picture for a stream scaled below 720 lines, and a
// slow general conversion instead of its direct one.
constexpr char kInputCaps[] = "zelvo-input-caps";

// The caps entering videobox only become its input's current caps after its
// output has been announced, so they are kept on the element as they come.
GstPadProbeReturn NoteInputCaps(GstPad *pad, GstPadProbeInfo *info, gpointer) {
  GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
  if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS) return GST_PAD_PROBE_OK;
  GstCaps *caps;
  gst_event_parse_caps(event, &caps);
  g_object_set_data_full(G_OBJECT(GST_PAD_PARENT(pad)), kInputCaps, gst_caps_ref(caps),
                         reinterpret_cast<GDestroyNotify>(gst_caps_unref));
  return GST_PAD_PROBE_OK;
}

// Puts the stream's colorimetry and siting back on videobox's output caps.
GstPadProbeReturn KeepColorimetry(GstPad *pad, GstPadProbeInfo *info, gpointer) {
  GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
  if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS) return GST_PAD_PROBE_OK;
  const auto *in_caps = static_cast<const GstCaps *>(g_object_get_data(G_OBJECT(GST_PAD_PARENT(pad)), kInputCaps));
  if (!in_caps || gst_caps_is_empty(in_caps)) return GST_PAD_PROBE_OK;
  GstCaps *out_caps;
  gst_event_parse_caps(event, &out_caps);
  const GstStructure *in = gst_caps_get_structure(in_caps, 0);
  const char *in_format = gst_structure_get_string(in, "format");
  const char *out_format = gst_structure_get_string(gst_caps_get_structure(out_caps, 0), "format");
  if (!in_format || !out_format || std::strcmp(in_format, out_format) != 0) return GST_PAD_PROBE_OK;
  const platform::CapsRef kept = platform::CapsRef::Adopt(gst_caps_copy(out_caps));
  GstStructure *structure = gst_caps_get_structure(kept.get(), 0);
  for (const char *field : {"colorimetry", "chroma-site"})
    if (const GValue *value = gst_structure_get_value(in, field)) gst_structure_set_value(structure, field, value);
  GST_PAD_PROBE_INFO_DATA(info) = gst_event_new_caps(kept.get());
  gst_event_unref(event);
  return GST_PAD_PROBE_OK;
}

// Largest side of a bitmap or of a stream placed by an output rectangle.
constexpr int32_t kMaxSide = 8192;
constexpr uint32_t kImageTimeoutMs = 2000;

}  // namespace

std::unique_ptr<MixerStage> MixerStage::Make(GstBin *bin, GstElement *scaler) {
  using platform::Graph;
  // In front of the scaling step: convert, flip, balance, box; behind it:
  // balance, overlay.
  const platform::ElementRef elements[] = {Graph::Make("videoconvert"), Graph::Make("videoflip"),
                                           Graph::Make("videobalance"), Graph::Make("videobox"),
                                           Graph::Make("videobalance"), Graph::Make("overlaycomposition")};
  for (const platform::ElementRef &element : elements)
    if (!element) return nullptr;
  std::unique_ptr<MixerStage> stage(new MixerStage);
  // The bin takes references of its own; the stage borrows the elements.
  for (const platform::ElementRef &element : elements) gst_bin_add(bin, element.get());
  gst_element_link_many(elements[0].get(), elements[1].get(), elements[2].get(), elements[3].get(), nullptr);
  if (scaler) {
    gst_element_link_many(elements[3].get(), scaler, elements[4].get(), nullptr);
    gboolean borders = FALSE;
    g_object_get(scaler, "add-borders", &borders, nullptr);
    stage->borders_ = borders;
  } else {
    gst_element_link(elements[3].get(), elements[4].get());
  }
  gst_element_link(elements[4].get(), elements[5].get());
  stage->scaled_ = scaler != nullptr;
  stage->first_ = elements[0].get();
  stage->flip_ = elements[1].get();
  stage->balance_ = elements[2].get();
  stage->box_ = elements[3].get();
  stage->scaled_balance_ = elements[4].get();
  stage->last_ = elements[5].get();
  // A stream tagged with an orientation (a phone's portrait video stored
  // landscape) is turned upright; untagged streams pass untouched. The
  // element only says so itself once a tag has turned the picture and back:
  // until then it would copy every frame unturned.
  gst_util_set_object_arg(G_OBJECT(stage->flip_), "video-direction", "auto");
  gst_base_transform_set_passthrough(GST_BASE_TRANSFORM(stage->flip_), TRUE);
  // Borders added around a placed stream are black.
  g_object_set(stage->box_, "fill", 0, nullptr);
  for (auto [pad_name, probe] : {std::pair{"sink", &NoteInputCaps}, std::pair{"src", &KeepColorimetry}}) {
    const platform::PadRef pad = platform::PadRef::Adopt(gst_element_get_static_pad(stage->box_, pad_name));
    gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, probe, nullptr, nullptr);
  }
  g_signal_connect(stage->last_, "draw", G_CALLBACK(&MixerStage::OnDraw), stage.get());
  stage->picture_pad_ = platform::PadRef::Adopt(gst_element_get_static_pad(stage->box_, "src"));
  stage->picture_probe_ = gst_pad_add_probe(
      stage->picture_pad_.get(), GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
      &MixerStage::OnPicture, stage.get(), nullptr);
  stage->shown_pad_ = platform::PadRef::Adopt(gst_element_get_static_pad(stage->scaled_balance_, "sink"));
  stage->shown_probe_ = gst_pad_add_probe(stage->shown_pad_.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM,
                                          &MixerStage::OnShown, stage.get(), nullptr);
  return stage;
}

MixerStage::~MixerStage() {
  // The elements outlive the stage inside their bin: no callback may reach it.
  g_signal_handlers_disconnect_by_data(last_, this);
  gst_pad_remove_probe(picture_pad_.get(), picture_probe_);
  gst_pad_remove_probe(shown_pad_.get(), shown_probe_);
}

// --- opacity and colours ------------------------------------------------

Status MixerStage::SetAlpha(float alpha) {
  if (!(alpha >= 0.0f && alpha <= 1.0f)) return E_INVALIDARG;
  std::lock_guard lock(lock_);
  alpha_ = alpha;
  ApplyBalance();
  return S_OK;
}

bool MixerStage::GetColorRange(ColorRange *range) {
  for (const ColorControl &control : kColorControls) {
    if (control.property != range->property) continue;
    range->min_value = control.min;
    range->max_value = control.max;
    range->default_value = control.neutral;
    range->step_size = kColorStep;
    return true;
  }
  return false;
}

bool MixerStage::SetColors(const ColorValues &values) {
  if (!InRange(values.brightness, ZELVO_COLOR_BRIGHTNESS) || !InRange(values.contrast, ZELVO_COLOR_CONTRAST) ||
      !InRange(values.hue, ZELVO_COLOR_HUE) || !InRange(values.saturation, ZELVO_COLOR_SATURATION))
    return false;
  std::lock_guard lock(lock_);
  colors_ = values;
  ApplyBalance();
  return true;
}

namespace {

struct Balance {
  double brightness = 0.0, contrast = 1.0, saturation = 1.0, hue = 0.0;
};

void SetBalance(GstElement *balance, const Balance &values) {
  g_object_set(balance, "brightness", values.brightness, "contrast", values.contrast, "saturation", values.saturation,
               "hue", values.hue, nullptr);
}

// The picture at opacity a over black: every luma step above black and
// every chroma step away from grey shrinks by a, brightness with them.
Balance AtOpacity(const ColorValues &colors, float alpha) {
  return {double(colors.brightness * alpha), double(colors.contrast * alpha), double(colors.saturation * alpha),
          double(colors.hue)};
}

// The balance works on every pixel of its frames: through lookup tables on
// planar or packed YUV, through a colour matrix per pixel on RGB, about ten
// times dearer (measured: 0.9 ms for a 1920x1080 I420 frame, 2.3 ms for a
// 960x540 BGRx one). It goes behind the scaling step where its frames cost
// less there, as in a small window (a panel) of a large picture.
constexpr int64_t kRgbPixelCost = 10;

int64_t BalanceCost(const MixerStage::Picture &frames) {
  return int64_t(frames.width) * frames.height * (frames.rgb ? kRgbPixelCost : 1);
}

}  // namespace

// A brightness above zero lifts black: the balance then stays in front
// while scaling adds black borders (the picture placed in the output, or
// kept in shape in a window of another shape), which must stay black.
bool MixerStage::BalanceBehindScaling() const {
  if (!scaled_ || shown_.width <= 0 || shown_.height <= 0 || picture_.width <= 0 || picture_.height <= 0) return false;
  if (BalanceCost(shown_) >= BalanceCost(picture_)) return false;
  if (colors_.brightness * alpha_ <= 0.0f) return true;
  if (placed_) return false;
  if (!borders_) return true;
  const FitRect fit = LetterBox(int64_t(picture_.width) * picture_.par_n * shown_.par_d,
                                int64_t(picture_.height) * picture_.par_d * shown_.par_n, shown_.width, shown_.height);
  return fit.width == shown_.width && fit.height == shown_.height;
}

void MixerStage::ApplyBalance() {
  const bool behind = BalanceBehindScaling();
  SetBalance(behind ? balance_ : scaled_balance_, Balance{});
  SetBalance(behind ? scaled_balance_ : balance_, AtOpacity(colors_, alpha_));
}

// --- output rectangle ---------------------------------------------------

bool MixerStage::SetOutputRect(const ZelvoNormalizedRect &rect, int32_t width, int32_t height) {
  const double across = double(rect.right) - rect.left, down = double(rect.bottom) - rect.top;
  if (width <= 0 || height <= 0 || !(across > 0) || !(down > 0)) return false;
  // The output picture in the stream's pixels; the stream covers `rect` of it.
  const double out_width = width / across, out_height = height / down;
  if (out_width > kMaxSide || out_height > kMaxSide) return false;
  // videobox: a negative value adds a border, a positive one crops.
  const int left = int(-std::lround(rect.left * out_width)), right = int(-std::lround((1.0 - rect.right) * out_width));
  const int top = int(-std::lround(rect.top * out_height));
  const int bottom = int(-std::lround((1.0 - rect.bottom) * out_height));
  g_object_set(box_, "left", left, "right", right, "top", top, "bottom", bottom, nullptr);
  std::lock_guard lock(lock_);
  placed_ = left != 0 || right != 0 || top != 0 || bottom != 0;
  ApplyBalance();
  return true;
}

// --- overlay bitmap -------------------------------------------------------

namespace {

// The source rectangle of a bitmap block as BGRA with a video meta, the
// colour key transparent; null for a block that cannot be read.
platform::BufferRef OverlayPixels(const OverlayBitmap &overlay) {
  const auto *header = static_cast<const ZelvoBitmapInfoHeader *>(overlay.bitmap);
  if (!header || header->biSize < sizeof(ZelvoBitmapInfoHeader) || header->biCompression != 0 ||
      (header->biBitCount != 32 && header->biBitCount != 24) || header->biWidth <= 0 || header->biWidth > kMaxSide ||
      header->biHeight == 0 || std::abs(header->biHeight) > kMaxSide)
    return {};
  const int32_t width = header->biWidth, height = std::abs(header->biHeight);
  const int32_t left = std::max(overlay.source.left, 0), top = std::max(overlay.source.top, 0);
  const int32_t right = std::min(overlay.source.right, width);
  const int32_t bottom = std::min(overlay.source.bottom, height);
  if (right <= left || bottom <= top) return {};

  const int bytes = header->biBitCount / 8;
  const size_t stride = (size_t(width) * bytes + 3) & ~size_t(3);
  const auto *pixels = reinterpret_cast<const uint8_t *>(header) + header->biSize;
  const int32_t out_width = right - left, out_height = bottom - top;
  auto buffer =
      platform::BufferRef::Adopt(gst_buffer_new_allocate(nullptr, size_t(out_width) * out_height * 4, nullptr));
  GstMapInfo map;
  gst_buffer_map(buffer.get(), &map, GST_MAP_WRITE);
  const uint8_t key_r = overlay.color_key & 0xFF, key_g = (overlay.color_key >> 8) & 0xFF,
                key_b = (overlay.color_key >> 16) & 0xFF;
  for (int32_t y = 0; y < out_height; ++y) {
    // A positive height stores the bottom row first.
    const int32_t row = header->biHeight > 0 ? height - 1 - (top + y) : top + y;
    const uint8_t *in = pixels + size_t(row) * stride + size_t(left) * bytes;
    uint8_t *out = map.data + size_t(y) * out_width * 4;
    for (int32_t x = 0; x < out_width; ++x, in += bytes, out += 4) {
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
      out[3] = in[0] == key_b && in[1] == key_g && in[2] == key_r ? 0 : 255;
    }
  }
  gst_buffer_unmap(buffer.get(), &map);
  gst_buffer_add_video_meta(buffer.get(), GST_VIDEO_FRAME_FLAG_NONE, GST_VIDEO_OVERLAY_COMPOSITION_FORMAT_RGB,
                            out_width, out_height);
  return buffer;
}

}  // namespace

bool MixerStage::SetOverlay(const OverlayBitmap &overlay) {
  platform::BufferRef pixels;
  if (overlay.show > 0) {
    pixels = OverlayPixels(overlay);
    if (!pixels) return false;
  }
  std::lock_guard lock(lock_);
  overlay_pixels_ = std::move(pixels);
  overlay_dest_ = overlay.dest;
  overlay_alpha_ = std::isfinite(overlay.alpha) ? std::clamp(overlay.alpha, 0.0f, 1.0f) : 1.0f;
  composition_.reset();
  return true;
}

GstVideoOverlayComposition *MixerStage::OnDraw(GstElement *element, GstSample *sample, gpointer data) {
  auto *self = static_cast<MixerStage *>(data);
  std::lock_guard lock(self->lock_);
  if (!self->overlay_pixels_) return nullptr;
  GstVideoInfo info;
  if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample))) return nullptr;
  // The destination is a part of the picture. Behind a scaling step that
  // keeps the picture's shape, the picture covers the part of the frame
  // between the borders; elsewhere (and for the current image) all of it.
  FitRect picture{0, 0, info.width, info.height};
  const Picture &entered = self->picture_;
  if (element == self->last_ && self->borders_ && entered.width > 0 && entered.height > 0)
    picture = LetterBox(int64_t(entered.width) * entered.par_n * info.par_d,
                        int64_t(entered.height) * entered.par_d * info.par_n, info.width, info.height);
  const int area[4] = {picture.x, picture.y, picture.width, picture.height};
  if (!self->composition_ || !std::equal(area, area + 4, self->composed_)) {
    self->composition_.reset();
    const ZelvoNormalizedRect &dest = self->overlay_dest_;
    const int x = picture.x + int(std::lround(dest.left * picture.width));
    const int y = picture.y + int(std::lround(dest.top * picture.height));
    const int w = int(std::lround((dest.right - dest.left) * picture.width));
    const int h = int(std::lround((dest.bottom - dest.top) * picture.height));
    if (w <= 0 || h <= 0) return nullptr;
    using RectangleRef =
        platform::GstRef<GstVideoOverlayRectangle, platform::MiniObjectTraits<GstVideoOverlayRectangle>>;
    const auto rectangle = RectangleRef::Adopt(gst_video_overlay_rectangle_new_raw(
        self->overlay_pixels_.get(), x, y, guint(w), guint(h), GST_VIDEO_OVERLAY_FORMAT_FLAG_NONE));
    gst_video_overlay_rectangle_set_global_alpha(rectangle.get(), self->overlay_alpha_);
    self->composition_ = CompositionRef::Adopt(gst_video_overlay_composition_new(rectangle.get()));
    std::copy(area, area + 4, self->composed_);
  }
  return gst_video_overlay_composition_ref(self->composition_.get());
}

// --- current image ----------------------------------------------------------

namespace {

// The frames a caps event describes; false for another event.
bool FramesOf(GstEvent *event, MixerStage::Picture *frames) {
  if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS) return false;
  GstCaps *caps;
  gst_event_parse_caps(event, &caps);
  GstVideoInfo info;
  if (!gst_video_info_from_caps(&info, caps)) return false;
  *frames = {info.width, info.height, std::max(info.par_n, 1), std::max(info.par_d, 1), GST_VIDEO_INFO_IS_RGB(&info)};
  return true;
}

}  // namespace

GstPadProbeReturn MixerStage::OnPicture(GstPad *, GstPadProbeInfo *info, gpointer data) {
  auto *self = static_cast<MixerStage *>(data);
  std::lock_guard lock(self->lock_);
  if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER)
    self->last_frame_ = platform::BufferRef::Share(GST_PAD_PROBE_INFO_BUFFER(info));
  else if (FramesOf(GST_PAD_PROBE_INFO_EVENT(info), &self->picture_))
    self->ApplyBalance();
  return GST_PAD_PROBE_OK;
}

GstPadProbeReturn MixerStage::OnShown(GstPad *, GstPadProbeInfo *info, gpointer data) {
  auto *self = static_cast<MixerStage *>(data);
  std::lock_guard lock(self->lock_);
  if (FramesOf(GST_PAD_PROBE_INFO_EVENT(info), &self->shown_)) self->ApplyBalance();
  return GST_PAD_PROBE_OK;
}

namespace {

// `sample` as 32-bit BGRA with square pixels, through `pipeline` ("appsrc
// name=in ! ... ! appsink name=out"): null when it fails.
platform::SampleRef ConvertPicture(GstElement *pipeline, GstSample *sample) {
  GstVideoInfo info;
  if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample))) return {};
  const auto bgra = platform::CapsRef::Adopt(
      gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRA", "width", G_TYPE_INT, info.width, "height",
                          G_TYPE_INT, info.height, "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr));
  const platform::ElementRef in = platform::ElementRef::Adopt(gst_bin_get_by_name(GST_BIN(pipeline), "in"));
  const platform::ElementRef out = platform::ElementRef::Adopt(gst_bin_get_by_name(GST_BIN(pipeline), "out"));
  g_object_set(in.get(), "caps", gst_sample_get_caps(sample), "format", GST_FORMAT_TIME, nullptr);
  g_object_set(out.get(), "caps", bgra.get(), "sync", FALSE, nullptr);
  platform::SampleRef converted;
  if (gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE) {
    // The frame's own time stamps stay out of it: time 0 is in any segment.
    GstBuffer *frame = gst_buffer_copy(gst_sample_get_buffer(sample));
    GST_BUFFER_PTS(frame) = GST_BUFFER_DTS(frame) = 0;
    gst_app_src_push_buffer(GST_APP_SRC(in.get()), frame);
    gst_app_src_end_of_stream(GST_APP_SRC(in.get()));
    converted = platform::SampleRef::Adopt(
        gst_app_sink_try_pull_sample(GST_APP_SINK(out.get()), kImageTimeoutMs * GST_MSECOND));
  }
  gst_element_set_state(pipeline, GST_STATE_NULL);
  return converted;
}

// A bitmap block from malloc of a BGRA sample, top row first.
void *BitmapOf(GstSample *bgra) {
  void *image = nullptr;
  GstVideoInfo out;
  GstVideoFrame frame;
  if (gst_video_info_from_caps(&out, gst_sample_get_caps(bgra)) &&
      gst_video_frame_map(&frame, &out, gst_sample_get_buffer(bgra), GST_MAP_READ)) {
    const size_t row = size_t(out.width) * 4, size = row * out.height;
    image = std::malloc(sizeof(ZelvoBitmapInfoHeader) + size);
    if (image) {
      ZelvoBitmapInfoHeader header{};
      header.biSize = sizeof header;
      header.biWidth = out.width;
      header.biHeight = -out.height;
      header.biPlanes = 1;
      header.biBitCount = 32;
      header.biSizeImage = uint32_t(size);
      std::memcpy(image, &header, sizeof header);
      auto *pixels = static_cast<uint8_t *>(image) + sizeof header;
      const auto *in = static_cast<const uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
      const size_t stride = size_t(GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0));
      for (int y = 0; y < out.height; ++y) std::memcpy(pixels + y * row, in + y * stride, row);
    }
    gst_video_frame_unmap(&frame);
  }
  return image;
}

}  // namespace

// The picture as it entered the scaling step, given what the stage does
// behind it (the balance there, the overlay) at the picture's own size: the
// same elements on the same frame, so the image is what the window shows
// before it is scaled.
void *MixerStage::CurrentImage() {
  platform::SampleRef sample;
  Balance behind;
  {
    std::lock_guard lock(lock_);
    auto caps = platform::CapsRef::Adopt(gst_pad_get_current_caps(picture_pad_.get()));
    if (last_frame_ && caps) {
      // The pixels are in ordinary memory whatever the caps' features say
      // (a meta for a sink that blends overlays itself, which the
      // converter refuses).
      caps = platform::CapsRef::Adopt(gst_caps_make_writable(caps.release()));
      gst_caps_set_features(caps.get(), 0, nullptr);
      sample = platform::SampleRef::Adopt(gst_sample_new(last_frame_.get(), caps.get(), nullptr, nullptr));
    }
    if (BalanceBehindScaling()) behind = AtOpacity(colors_, alpha_);
  }
  if (!sample) return nullptr;
  const platform::ElementRef pipeline = platform::ElementRef::Sink(gst_parse_launch(
      "appsrc name=in ! videobalance name=balance ! overlaycomposition name=overlay ! videoconvertscale ! "
      "appsink name=out",
      nullptr));
  if (!pipeline) return nullptr;
  const platform::ElementRef balance =
      platform::ElementRef::Adopt(gst_bin_get_by_name(GST_BIN(pipeline.get()), "balance"));
  const platform::ElementRef overlay =
      platform::ElementRef::Adopt(gst_bin_get_by_name(GST_BIN(pipeline.get()), "overlay"));
  SetBalance(balance.get(), behind);
  g_signal_connect(overlay.get(), "draw", G_CALLBACK(&MixerStage::OnDraw), this);
  const platform::SampleRef converted = ConvertPicture(pipeline.get(), sample.get());
  return converted ? BitmapOf(converted.get()) : nullptr;
}

}  // namespace zelvo
