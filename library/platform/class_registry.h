// Class ids: the 128-bit identifiers callers use to name a filter class in
// the registry text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}". The
// library's own filters and the platform's video renderers are registered
// under their fixed ids; every installed GStreamer element factory answers
// to a name-based id derived from its factory name, so any of them can be
// created by id.
#pragma once

#include <gst/gst.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "zelvo.h"

namespace zelvo::platform {

struct ClassId {
  std::array<uint8_t, 16> bytes{};  // in the order the text form shows them
  bool operator==(const ClassId &) const = default;
  auto operator<=>(const ClassId &) const = default;
};

// Parses the registry text form, braces required; nullopt when malformed.
std::optional<ClassId> ParseClassId(std::string_view text);
std::string FormatClassId(const ClassId &id);
// The GUID record of a class id (its first three groups read as
// big-endian numbers, as the text form shows them).
ZelvoGuid GuidOfClassId(const ClassId &id);
// The name-based (version 5) id of an element factory name.
ClassId ClassIdOfFactory(std::string_view factory_name);

using ElementMaker = std::function<GstElement *()>;
// Registers a filter class under a fixed id: one of the library's own, or
// a platform filter under the id callers know it by. An empty `make` names a
// class that cannot be created by its id alone: creating it gives nothing.
void RegisterClass(const ClassId &id, ElementMaker make);
// Registers a class of the library's own that only the library makes,
// handing it what it reads at construction (a source over a stream). Made
// by id alone it would have nothing to read and never start, so neither its
// fixed id nor the name-based id of its element factory creates anything:
// the id names the class, but callers cannot instantiate it.
void RegisterInternalClass(const ClassId &id, std::string_view factory_name);
// Creates an instance (a floating reference) of the class, or null.
GstElement *CreateInstance(const ClassId &id);

}  // namespace zelvo::platform
