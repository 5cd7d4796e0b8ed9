/*
 * Maps 16-byte class ids to element creators. Ids parse from and format to the braced 8-4-4-4-12
 * hex text. A factory name hashes with SHA-1 under a fixed namespace into a name-based id.
 * Registrations live in a mutex-guarded map, where internal classes are kept with no maker.
 * CreateInstance checks that map first, then scans GStreamer element factories for a name whose
 * hash matches the id.
 */
#include "platform/class_registry.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace zelvo::platform {

namespace {

// Guards the registered classes. An internal class has no maker.
std::mutex registry_lock;
// A function-local static builds the map on first use, whatever order files are initialized in.
std::map<ClassId, ElementMaker> &Registered() {
  static std::map<ClassId, ElementMaker> classes;
  return classes;
}

// Namespace of the name-based ids of element factories (a fixed random id).
constexpr std::array<uint8_t, 16> kFactoryNamespace = {0x6b, 0x1e, 0x3c, 0x52, 0x9a, 0x0d, 0x4f, 0x61,
                                                       0xb2, 0x7e, 0x45, 0xc8, 0x13, 0xd9, 0x2a, 0xf0};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = char(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<ClassId> ParseClassId(std::string_view text) {
  // {8-4-4-4-12}
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return std::nullopt;
  ClassId id;
  size_t byte = 0;
  // Positions 9, 14, 19 and 24 must be dashes, and every other step reads two hex digits, so
  // exactly 16 bytes are filled by position 37.
  for (size_t i = 1; i < 37;) {
    if (i == 9 || i == 14 || i == 19 || i == 24) {
      if (text[i] != '-') return std::nullopt;
      ++i;
      continue;
    }
    const int high = HexValue(text[i]), low = HexValue(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    id.bytes[byte++] = uint8_t(high << 4 | low);
    i += 2;
  }
  return id;
}

std::string FormatClassId(const ClassId &id) {
  // Holds the 38 characters plus the terminator.
  char text[39];
  const auto &b = id.bytes;
  std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

ClassId ClassIdOfFactory(std::string_view factory_name) {
  GChecksum *sha1 = g_checksum_new(G_CHECKSUM_SHA1);
  g_checksum_update(sha1, kFactoryNamespace.data(), kFactoryNamespace.size());
  g_checksum_update(sha1, reinterpret_cast<const guchar *>(factory_name.data()), gssize(factory_name.size()));
  guint8 digest[20];
  gsize length = sizeof digest;
  g_checksum_get_digest(sha1, digest, &length);
  g_checksum_free(sha1);
  ClassId id;
  // Only the first 16 of the 20 digest bytes are kept.
  std::copy(digest, digest + 16, id.bytes.begin());
  id.bytes[6] = uint8_t((id.bytes[6] & 0x0F) | 0x50);  // version 5
  id.bytes[8] = uint8_t((id.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return id;
}

void RegisterClass(const ClassId &id, ElementMaker make) {
  std::lock_guard lock(registry_lock);
  Registered()[id] = std::move(make);
}

void RegisterInternalClass(const ClassId &id, std::string_view factory_name) {
  std::lock_guard lock(registry_lock);
  // Both ids map to no maker, so CreateInstance returns null for either one rather than scanning
  // factories.
  Registered()[id] = nullptr;
  Registered()[ClassIdOfFactory(factory_name)] = nullptr;
}

GstElement *CreateInstance(const ClassId &id) {
  {
    std::lock_guard lock(registry_lock);
    auto it = Registered().find(id);
    // A found entry ends the lookup even without a maker, and the lock is released before the
    // slower factory scan.
    if (it != Registered().end()) return it->second ? it->second() : nullptr;
  }
  GList *factories = gst_registry_get_feature_list(gst_registry_get(), GST_TYPE_ELEMENT_FACTORY);
  GstElement *element = nullptr;
  for (GList *l = factories; l && !element; l = l->next) {
    auto *factory = GST_ELEMENT_FACTORY(l->data);
    // Each factory name is hashed in turn until one matches.
    if (ClassIdOfFactory(GST_OBJECT_NAME(factory)) == id) element = gst_element_factory_create(factory, nullptr);
  }
  gst_plugin_feature_list_free(factories);
  return element;
}

ZelvoGuid GuidOfClassId(const ClassId &id) {
  const auto &b = id.bytes;
  ZelvoGuid guid;
  // The bytes are read big-endian: bytes 12 34 56 78 give a Data1 of 0x12345678.
  guid.Data1 = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
  guid.Data2 = uint16_t(b[4] << 8 | b[5]);
  guid.Data3 = uint16_t(b[6] << 8 | b[7]);
  std::memcpy(guid.Data4, &b[8], 8);
  return guid;
}

}  // namespace zelvo::platform
