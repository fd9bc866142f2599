#include "internal/boot/device_start.h"

#include <malloc.h>

#include "internal/display/desktop_window.h"
#include "internal/display/screenshot.h"

void device_start::KeepFreedMemory()
{
  // By default the C library gives every block from 128 KB up a mapping of its own and hands
  // freed memory at the heap's top back at once, so a program that builds and drops large
  // buffers (resource scripts, decoded images, bitmaps, replies) touches fresh pages for each,
  // and each first touch is a page fault. Up to these sizes the heap keeps what was freed for
  // the next blocks instead. It also grows by a megabyte at a time: pages are only touched when
  // used, and a thread's heap grows through one call to the host each time.
  constexpr int kOwnMappingFrom = 4 << 20;
  constexpr int kReturnedAbove = 8 << 20;
  constexpr int kGrowth = 1 << 20;
  mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
  mallopt(M_TRIM_THRESHOLD, kReturnedAbove);
  mallopt(M_TOP_PAD, kGrowth);
}

device_start::DeviceStart::DeviceStart()
{
  KeepFreedMemory();
  InstallWindowPainting();
  InstallDialogFonts();
  InstallDialogTemplates();
  RegisterSystemClasses();
  InstallWindowScrollBars();
  display::AnswerScreenshotRequests();
  display::OpenDesktopWindow();
}

device_start::DeviceStart::~DeviceStart()
{
  display::CloseDesktopWindow();
}
