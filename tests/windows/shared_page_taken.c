/* Preloaded into Wine's loader, takes the page where Windows programs find
 * the shared user data (0x7ffe0000) before Wine maps it there, as a
 * randomised heap now and then does by chance: the heap is grown over the
 * page where it starts below it, and where it starts above, the page is
 * mapped. Wine then fails to start the program, before its first
 * instruction, with "failed to map the shared user data: c0000018".
 *
 *   gcc -shared -fPIC -o shared_page_taken.so shared_page_taken.c
 *   LD_PRELOAD=$PWD/shared_page_taken.so wine program.exe
 *
 * Only the loader's second stage (WINELOADERNOEXEC set) maps the page; the
 * first stage and every other process are left alone. With
 * SHARED_PAGE_TAKEN_ONCE naming a file, only the start that removes that
 * file collides, so the start after it is an ordinary one.
 *
 * A tool for testing how failed starts are handled; no part of kibra. */
#define _GNU_SOURCE
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

enum { SharedUserData = 0x7ffe0000, SharedUserDataSize = 0x10000 };

__attribute__((constructor)) static void TakeSharedPage(void) {
  if (getenv("WINELOADERNOEXEC") == NULL) return;
  const char *once = getenv("SHARED_PAGE_TAKEN_ONCE");
  if (once != NULL && unlink(once) != 0) return;
  uintptr_t heapEnd = (uintptr_t)sbrk(0);
  if (heapEnd < SharedUserData && brk((void *)(SharedUserData + SharedUserDataSize)) == 0) return;
  mmap((void *)SharedUserData, SharedUserDataSize, PROT_READ | PROT_WRITE,
       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
}
