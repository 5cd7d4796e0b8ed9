// Listing a graph's filters the way a user sees them: from the sources to
// the renderers, including what autoplugging bins created inside
// themselves, without the plumbing between them.
#include <gst/gst.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/graph.h"
#include "platform/graph_internal.h"
#include "platform/pins.h"

namespace zelvo::platform {

namespace {

// An element without a factory yields an empty name, so FactoryIn can call strcmp without a null
// check, and such an element matches no listed name.
const char *FactoryName(GstElement *element) {
  GstElementFactory *factory = gst_element_get_factory(element);
  return factory ? GST_OBJECT_NAME(factory) : "";
}

bool FactoryIn(GstElement *element, std::initializer_list<const char *> names) {
  const char *name = FactoryName(element);
  return std::any_of(names.begin(), names.end(), [name](const char *n) { return std::strcmp(name, n) == 0; });
}

// The elements a source pad feeds, looking through ghost pads: into an
// autoplugging bin (to the element inside), out of any bin (to what its
// ghost output feeds). A bin that is a filter of its own is one element.
void Downstream(GstPad *output, std::vector<GstElement *> *found, int depth = 0) {
  // Each step out through a bin's ghost output recurses once, so nested bins cost one level each;
  // the limit of 16 stops the walk instead of recursing without end.
  if (depth > 16) return;
  const PadRef peer_ref = ConnectedPin(output);
  GstPad *peer = peer_ref.get();
  if (!peer) return;
  // CollectVisible lists the children of autoplugging bins rather than the bin itself, so the link
  // is followed to the element behind the ghost pad's target.
  if (GST_IS_GHOST_PAD(peer) && IsAutoplugBin(PadOwner(peer))) {
    if (const PadRef target = PadRef::Adopt(gst_ghost_pad_get_target(GST_GHOST_PAD(peer))))
      if (GstElement *inner = PadOwner(target.get())) found->push_back(inner);
  } else if (GST_IS_PROXY_PAD(peer) && !GST_IS_GHOST_PAD(peer)) {
    // The inside end of a bin's ghost output: continue outside the bin.
    if (const auto ghost = GstRef<GstProxyPad>::Adopt(gst_proxy_pad_get_internal(GST_PROXY_PAD(peer))))
      Downstream(GST_PAD(ghost.get()), found, depth + 1);
  } else if (GstElement *owner = PadOwner(peer)) {
    found->push_back(owner);
  }
}

// Children are copied while the lock is held, so the recursion and the pushes run unlocked.
// Autoplugging bins are flattened at any depth, while every other bin is listed as one element.
void CollectVisible(GstBin *bin, std::vector<GstElement *> *out) {
  GST_OBJECT_LOCK(bin);
  std::vector<GstElement *> children;
  for (GList *l = bin->children; l; l = l->next) children.push_back(GST_ELEMENT(l->data));
  GST_OBJECT_UNLOCK(bin);
  // GstBin keeps its newest child first.
  std::reverse(children.begin(), children.end());
  for (GstElement *child : children) {
    if (IsAutoplugBin(child))
      CollectVisible(GST_BIN(child), out);
    else
      out->push_back(child);
  }
}

}  // namespace

// The lookup also searches the bins that enclose `bin`, so the parent check drops a match found
// outside it; the name then counts only as a direct child.
bool HasChild(GstBin *bin, const std::string &name) {
  const ElementRef child = ElementRef::Adopt(gst_bin_get_by_name_recurse_up(bin, name.c_str()));
  return child && GST_OBJECT_PARENT(child.get()) == GST_OBJECT(bin);
}

void UnlinkAll(GstElement *element) {
  std::vector<PadRef> pads;
  // The pads are copied with their own references before unlinking, because releasing a request
  // pad can change a pad list while it is being walked.
  GST_OBJECT_LOCK(element);
  for (GList *l = element->pads; l; l = l->next) pads.push_back(PadRef::Share(GST_PAD(l->data)));
  GST_OBJECT_UNLOCK(element);
  for (PadRef &pad : pads) {
    const PadRef peer_ref = ConnectedPin(pad.get());
    GstPad *peer = peer_ref.get();
    if (!peer) continue;
    // gst_pad_unlink takes the source pad first, so the order of the two pads follows this pad's
    // direction.
    if (GST_PAD_DIRECTION(pad.get()) == GST_PAD_SRC)
      gst_pad_unlink(pad.get(), peer);
    else
      gst_pad_unlink(peer, pad.get());
    GstElement *other = PadOwner(peer);
    GstPadTemplate *templ = GST_PAD_PAD_TEMPLATE(peer);
    // A request pad of the peer is given back only after it has been unlinked. Static and
    // sometimes pads stay where they are.
    if (other && templ && GST_PAD_TEMPLATE_PRESENCE(templ) == GST_PAD_REQUEST)
      gst_element_release_request_pad(other, peer);
  }
}

bool IsAutoplugBin(GstElement *element) {
  return GST_IS_BIN(element) && FactoryIn(element, {"decodebin", "decodebin3", "uridecodebin", "uridecodebin3",
                                                    "parsebin", "urisourcebin", "playbin", "playbin3"});
}

bool IsPlumbing(GstElement *element) {
  return FactoryIn(
      element, {"queue", "queue2", "multiqueue", "capsfilter", "typefind", "identity", "concat", "streamsynchronizer"});
}

std::vector<ElementRef> Graph::EnumFilters() const {
  std::vector<GstElement *> visible;
  CollectVisible(GST_BIN(pipeline()), &visible);

  // Depth from the sources along the links; plumbing passes its depth on.
  std::map<GstElement *, int> depth;
  // Elements without inputs are the sources at depth 0. An element that no source reaches gets no
  // depth.
  for (GstElement *element : visible)
    if (element->numsinkpads == 0) depth[element] = 0;
  // Each round extends from a snapshot of the depths known at its start, taking the longest path.
  // For source→decoder→renderer, round 0 sets the decoder to 1, round 1 sets the renderer to 2,
  // and round 2 changes nothing and stops.
  for (size_t round = 0; round < visible.size() + 2; ++round) {
    bool changed = false;
    std::vector<std::pair<GstElement *, int>> frontier(depth.begin(), depth.end());
    for (auto [element, d] : frontier) {
      std::vector<PadRef> outputs;
      GST_OBJECT_LOCK(element);
      for (GList *l = element->srcpads; l; l = l->next) outputs.push_back(PadRef::Share(GST_PAD(l->data)));
      GST_OBJECT_UNLOCK(element);
      for (PadRef &pad : outputs) {
        std::vector<GstElement *> next;
        Downstream(pad.get(), &next);
        for (GstElement *n : next) {
          auto it = depth.find(n);
          if (it == depth.end() || it->second < d + 1) {
            // On a cycle the depths would keep rising. This cap, together with the count of
            // rounds, ends the growth.
            if (d + 1 > int(visible.size()) + 1) continue;  // a cycle; stop growing
            depth[n] = d + 1;
            changed = true;
          }
        }
      }
    }
    if (!changed) break;
  }

  // Plumbing is left out only at this point, after it has passed its depth on. An element with no
  // depth sorts after every reached one at visible.size()+2, and ties on depth keep the order in
  // which the elements were collected.
  std::vector<std::pair<int, size_t>> order;
  for (size_t i = 0; i < visible.size(); ++i) {
    if (IsPlumbing(visible[i])) continue;
    auto it = depth.find(visible[i]);
    order.push_back({it == depth.end() ? int(visible.size()) + 2 : it->second, i});
  }
  std::stable_sort(order.begin(), order.end());
  std::vector<ElementRef> filters;
  for (auto [d, i] : order) filters.push_back(ElementRef::Share(visible[i]));
  return filters;
}

std::optional<std::string> FilterName(GstElement *filter) {
  const StringRef name = StringRef::Adopt(gst_object_get_name(GST_OBJECT(filter)));
  // An object without a name gives nullopt, not an empty string.
  if (!name) return std::nullopt;
  return std::string(name.get());
}

std::vector<ElementRef> AllElements(GstBin *bin) {
  std::vector<ElementRef> elements;
  GstIterator *it = gst_bin_iterate_recurse(bin);
  GValue item = G_VALUE_INIT;
  bool done = false;
  while (!done) {
    switch (gst_iterator_next(it, &item)) {
      case GST_ITERATOR_OK:
        elements.push_back(ElementRef::Share(GST_ELEMENT(g_value_get_object(&item))));
        g_value_reset(&item);
        break;
      // A change to the bin during the walk invalidates the items already read, so they are
      // dropped and the walk starts over.
      case GST_ITERATOR_RESYNC:
        elements.clear();
        gst_iterator_resync(it);
        break;
      // Both DONE and ERROR end the walk, and ERROR keeps whatever was gathered up to that point.
      default:
        done = true;
        break;
    }
  }
  g_value_unset(&item);
  gst_iterator_free(it);
  return elements;
}

}  // namespace zelvo::platform
