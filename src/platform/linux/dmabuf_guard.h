#pragma once

namespace quorix {

// Works around WebKitGTK's DMA-BUF renderer painting nothing (a blank window)
// on the NVIDIA proprietary driver: https://bugs.webkit.org/show_bug.cgi?id=261874
// Must run before GTK and WebKit start, while no other thread reads the
// environment (it may set a variable there). Applied only on that driver,
// only with the WebKitGTK series we have seen it on (up to 2.50), and never
// over a value the user set; a newer WebKitGTK runs without it, so the guard
// expires by itself. Check the bug before raising the limit.
void guard_against_blank_dmabuf_renderer();

}  // namespace quorix
