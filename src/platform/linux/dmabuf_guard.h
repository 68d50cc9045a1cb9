#pragma once

namespace quorix {

// Works around WebKitGTK's DMA-BUF renderer painting nothing (a blank window)
// on the NVIDIA proprietary driver: https://bugs.webkit.org/show_bug.cgi?id=261874
// Must run before GTK and WebKit start. Applied only on that driver and never
// over a value the user set. Can go once the driver stacks we support render.
void guard_against_blank_dmabuf_renderer();

}  // namespace quorix
