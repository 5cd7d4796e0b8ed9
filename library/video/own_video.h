// COwnVideo (renderer kind 7): every frame goes to the caller's
// OwnRendererCallbacks through a COwnVideoRenderer, turned upright first
// when the stream carries an orientation.
#pragma once

#include "video/renderer_base.h"
#include "zelvo.h"

namespace zelvo {

class COwnVideo : public RendererBase {
 public:
  // Hands the caller's record (which must outlive the channel) and user
  // value to the filter; called after Create, before the medium is
  // rendered. Nothing happens once the filter was dropped.
  void SetCallbacks(const OwnRendererCallbacks *callbacks, uintptr_t user);

 protected:
  Status MakeFilter(uintptr_t window, platform::ElementRef *filter) override;
  // The size of the last format offered to the caller, also when the
  // filter was dropped; the stream's frame rate.
  void ReadNativeFormat(bool removed) override;
  void Drop() override;
  // The output of the turn: the picture as the caller gets it.
  GstPad *PictureFormatPad() const override;

 private:
  GstElement *flip_ = nullptr;  // inside the filter
  platform::ElementRef sink_;   // the COwnVideoRenderer inside the filter
};

}  // namespace zelvo
