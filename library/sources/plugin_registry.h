// PluginRegistry: the process-wide lists of plug-ins, created by the first
// load call and destroyed by Zelvo_Free. Three independent lists, newest
// entry first, each with its own lock and handle counter:
//   audio decoders  - modules that decode compressed audio for the plug-in
//                     audio decoder element; handles from 343213;
//   stream plug-ins - modules that open a file the library cannot; handles
//                     from 193130;
//   element classes - added to every new graph before rendering, so that
//                     streams reach them first; handles from 87322.
// Handles are never reused; a counter still at its start value means the
// list was never used.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/class_registry.h"
#include "platform/graph.h"
#include "sources/plugin_module.h"
#include "zelvo.h"

namespace zelvo {

class PluginRegistry {
 public:
  // The registry, or null before the first load call and after Destroy.
  // Any thread; the registry stays valid while the caller holds it.
  static std::shared_ptr<PluginRegistry> Current();
  // The registry, created when missing.
  static std::shared_ptr<PluginRegistry> Ensure();
  // Forgets the registry. Its modules are unloaded once no decoder element
  // uses code of theirs any more.
  static void Destroy();

  // Loads a module and lists it by the kind its info gives; 0 (and the
  // module unloaded) when it has no entry point, no info, an unknown kind,
  // or is a stream plug-in without a create function.
  uint32_t LoadModule(const std::string &path);
  // Lists an element class; a class id that did not parse is listed all
  // the same and never instantiated.
  uint32_t AddElementClass(std::optional<platform::ClassId> class_id, std::string name);
  // Copies the info of a decoder or stream module; false for other handles
  // or when the module gives no info.
  bool GetInfo(uint32_t handle, ZelvoPluginInfo *info) const;
  // Unlists the entry with this handle from whichever list holds it.
  bool Remove(uint32_t handle);

  // Whether an audio decoder was ever loaded (even if removed since).
  bool DecodersEverLoaded() const;
  // Offers a stream to the decoders, newest first, with the same context,
  // until one returns 1. True when the last answer obtained was not 0 (false
  // when none answered). `asked` receives the modules whose open function
  // ran: the context may point into any of them.
  bool OpenDecoder(const ZelvoDecodeInput &input, ZelvoDecodeContext *context,
                   std::vector<std::shared_ptr<PluginModule>> *asked) const;

  // Adds an instance of every listed element class to `graph`, newest
  // first; classes that cannot be created are skipped.
  void AddElementsTo(platform::Graph *graph) const;

  // Asks the stream plug-ins, newest first, to open `name` (the caller's
  // text as passed); the first non-zero handle, or 0.
  uint32_t CreateStream(const void *name, ZelvoWindow window, uint32_t flags) const;

 private:
  struct DecoderEntry {
    std::shared_ptr<PluginModule> module;
    uint32_t handle;
  };
  struct StreamEntry {
    std::shared_ptr<PluginModule> module;
    uint32_t handle;
    ZelvoStreamCreateProc create;
  };
  struct ElementEntry {
    uint32_t handle;
    std::string name;
    std::optional<platform::ClassId> class_id;
  };

  static constexpr uint32_t kDecoderCounterStart = 343212;
  static constexpr uint32_t kStreamCounterStart = 193129;
  static constexpr uint32_t kElementCounterStart = 87321;

  std::shared_ptr<PluginModule> FindModule(uint32_t handle) const;

  // Guards decoders_ and decoder_counter_.
  mutable std::mutex decoders_lock_;
  std::deque<DecoderEntry> decoders_;
  uint32_t decoder_counter_ = kDecoderCounterStart;

  // Guards streams_ and stream_counter_.
  mutable std::mutex streams_lock_;
  std::deque<StreamEntry> streams_;
  uint32_t stream_counter_ = kStreamCounterStart;

  // Guards elements_ and element_counter_.
  mutable std::mutex elements_lock_;
  std::deque<ElementEntry> elements_;
  uint32_t element_counter_ = kElementCounterStart;
};

}  // namespace zelvo
