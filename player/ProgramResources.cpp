#include "ProgramResources.h"

#include "ResourceTable.h"

extern const IconResource GeneratedResources[];
extern const size_t GeneratedResourceCount;

const unsigned char *ProgramResource(const char *name, size_t *size) {
  return FindIconResource(GeneratedResources, GeneratedResourceCount, name, size);
}
