#include "support/library_fixture.h"

#include "support/test_env.h"

namespace zelvo::test {

ChannelHandle LibraryTest::Open(const std::string &media, uint32_t flags, ZelvoWindow owner) {
  const std::string path = MediaPath(media);
  const ChannelHandle h = Zelvo_StreamCreateFile(path.c_str(), 0, owner, flags);
  if (h) opened_.push_back(h);
  return h;
}

}  // namespace zelvo::test
