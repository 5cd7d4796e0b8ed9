/*
 * Treats GStreamer pads as pins: their direction, link state, owning element and peer, plus a
 * ghost sink input for a bin. It also lists a filter's pins, inputs before outputs and each group
 * by name, and adds one requested output when every output is already linked.
 */
#include "platform/pins.h"

#include <algorithm>
#include <cstring>

namespace zelvo::platform {

namespace {

// The request template for output pads, when the filter has one (a tee).
GstPadTemplate *OutputRequestTemplate(GstElement *filter) {
  GstElementClass *klass = GST_ELEMENT_GET_CLASS(filter);
  // Returns the first source template with request presence; a filter without one gets no extra
  // pin.
  for (GList *l = gst_element_class_get_pad_template_list(klass); l; l = l->next) {
    auto *templ = GST_PAD_TEMPLATE(l->data);
    if (GST_PAD_TEMPLATE_DIRECTION(templ) == GST_PAD_SRC && GST_PAD_TEMPLATE_PRESENCE(templ) == GST_PAD_REQUEST)
      return templ;
  }
  return nullptr;
}

}  // namespace

PinDirection DirectionOf(GstPad *pin) {
  return GST_PAD_DIRECTION(pin) == GST_PAD_SINK ? PinDirection::Input : PinDirection::Output;
}

bool IsConnected(GstPad *pin) { return gst_pad_is_linked(pin); }

GstElement *PadOwner(GstPad *pin) {
  GstObject *parent = GST_OBJECT_PARENT(pin);
  return parent && GST_IS_ELEMENT(parent) ? GST_ELEMENT(parent) : nullptr;
}

// The peer comes back with its own reference; a null or unlinked pin gives an empty PadRef.
PadRef ConnectedPin(GstPad *pin) { return pin ? PadRef::Adopt(gst_pad_get_peer(pin)) : PadRef(); }

void AddGhostInput(GstElement *bin, GstElement *element) {
  const PadRef target = PadRef::Adopt(gst_element_get_static_pad(element, "sink"));
  gst_element_add_pad(bin, gst_ghost_pad_new("sink", target.get()));
}

std::vector<PadRef> EnumPins(GstElement *filter) {
  std::vector<PadRef> pins;
  bool free_output = false;
  GST_OBJECT_LOCK(filter);
  for (GList *l = filter->pads; l; l = l->next) {
    auto *pad = GST_PAD(l->data);
    // The pad list belongs to the element, so each pad gets its own reference while the lock is
    // held.
    pins.push_back(PadRef::Share(pad));
    if (GST_PAD_DIRECTION(pad) == GST_PAD_SRC && !gst_pad_is_linked(pad)) free_output = true;
  }
  GST_OBJECT_UNLOCK(filter);

  // Inputs sort before outputs, and pads within each group sort by name.
  std::stable_sort(pins.begin(), pins.end(), [](const PadRef &a, const PadRef &b) {
    const bool ia = DirectionOf(a.get()) == PinDirection::Input;
    const bool ib = DirectionOf(b.get()) == PinDirection::Input;
    if (ia != ib) return ia;
    return std::strcmp(GST_PAD_NAME(a.get()), GST_PAD_NAME(b.get())) < 0;
  });

  // A pad is requested only when no output is free, so repeated listings do not each add an
  // output.
  if (!free_output) {
    if (GstPadTemplate *templ = OutputRequestTemplate(filter)) {
      if (GstPad *pad = gst_element_request_pad(filter, templ, nullptr, nullptr)) pins.push_back(PadRef::Adopt(pad));
    }
  }
  return pins;
}

}  // namespace zelvo::platform
