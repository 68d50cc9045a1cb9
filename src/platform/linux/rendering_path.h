#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace quorix {

// WebKit's two ways of drawing the document: through its composited
// (OpenGL) path, or straight into the window's surface on the CPU.
enum class RenderingPath { composited, direct };

// Where the machine has no GPU render node, the only OpenGL is a software
// one (Mesa's llvmpipe/swrast), and the composited path rasterises every
// animation frame of the whole view on the CPU: about four times the idle
// CPU, a slower first view and ~90 MiB more memory than drawing directly.
// Answers nothing (WebKit's own default) where a GPU is there, or where the
// user set WebKit's own compositing variables: their choice stands.
std::optional<RenderingPath> rendering_path_for(bool has_gpu_render_node,
                                                const std::function<const char*(const char*)>& environment);

// The choice for this machine (reads /dev/dri and the environment).
std::optional<RenderingPath> rendering_path_for_this_machine();

}  // namespace quorix
