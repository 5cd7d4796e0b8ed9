/* A program of the library's users: built outside the source tree against
 * an installed libzelvo, it starts and stops the library once. */
#include <stdio.h>
#include <zelvo.h>

int main(void) {
  if (Zelvo_GetVersion() != ZELVO_VERSION) {
    fprintf(stderr, "header and library versions differ\n");
    return 1;
  }
  if (Zelvo_Init(0) != 1) {
    fprintf(stderr, "Zelvo_Init failed: %u\n", Zelvo_ErrorGetCode());
    return 1;
  }
  if (Zelvo_Free() != 1) {
    fprintf(stderr, "Zelvo_Free failed\n");
    return 1;
  }
  puts("zelvo consumer: ok");
  return 0;
}
