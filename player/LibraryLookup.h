// Library exports looked up in the loaded library at run time, so that the
// player also runs on a library build that does not offer them yet.
#pragma once

#include <dlfcn.h>

// The export `name` of the process's loaded libraries as a pointer of the
// function's own type, or null when no loaded library offers it.
template <typename Function> Function *ResolveExport(const char *name)
{
  return reinterpret_cast<Function *>(dlsym(RTLD_DEFAULT, name));
}
