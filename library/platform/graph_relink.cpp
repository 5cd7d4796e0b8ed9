// Changing the links of a built graph: cutting a connection, finding the
// pin at the other end of one, and waiting until no frame is in flight.
#include "platform/graph.h"

namespace zelvo::platform {

PadRef ConnectedPin(GstPad *pin) {
  return pin ? PadRef::Adopt(gst_pad_get_peer(pin)) : PadRef();
}

Status Graph::Disconnect(GstPad *output, GstPad *input) {
  if (!output || !input) return E_POINTER;
  if (GST_PAD_DIRECTION(output) != GST_PAD_SRC || GST_PAD_DIRECTION(input) != GST_PAD_SINK)
    return E_INVALIDARG;
  return gst_pad_unlink(output, input) ? S_OK : VFW_E_NOT_CONNECTED;
}

Status Graph::WaitForState(int timeout_ms) {
  const GstStateChangeReturn ret = gst_element_get_state(
      GST_ELEMENT(pipeline_), nullptr, nullptr, GstClockTime(timeout_ms) * GST_MSECOND);
  if (ret == GST_STATE_CHANGE_FAILURE) return E_FAIL;
  return ret == GST_STATE_CHANGE_ASYNC ? VFW_E_TIMEOUT : S_OK;
}

}  // namespace zelvo::platform
