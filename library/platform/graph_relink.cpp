// Changing the links of a built graph: cutting a connection and waiting
// until no frame is in flight.
#include "platform/graph.h"

namespace zelvo::platform {

Status Graph::Disconnect(GstPad *output, GstPad *input) {
  if (!output || !input) return E_POINTER;
  if (GST_PAD_DIRECTION(output) != GST_PAD_SRC || GST_PAD_DIRECTION(input) != GST_PAD_SINK) return E_INVALIDARG;
  return gst_pad_unlink(output, input) ? S_OK : VFW_E_NOT_CONNECTED;
}

Status Graph::ReleaseInput(GstPad *input) {
  if (!input) return E_POINTER;
  if (GST_PAD_DIRECTION(input) != GST_PAD_SINK) return E_INVALIDARG;
  // A thread held in a renderer's preroll keeps the stream locks of every
  // pad it came through; a flush that later travels a changed path might
  // never reach it. Flushing here wakes it while its path is still intact.
  // Both events are taken whether or not a thread is waiting.
  gst_pad_send_event(input, gst_event_new_flush_start());
  gst_pad_send_event(input, gst_event_new_flush_stop(TRUE));
  return S_OK;
}

Status Graph::WaitForState(int timeout_ms) {
  const GstStateChangeReturn ret =
      gst_element_get_state(GST_ELEMENT(pipeline()), nullptr, nullptr, GstClockTime(timeout_ms) * GST_MSECOND);
  if (ret == GST_STATE_CHANGE_FAILURE) return E_FAIL;
  return ret == GST_STATE_CHANGE_ASYNC ? VFW_E_TIMEOUT : S_OK;
}

}  // namespace zelvo::platform
