#pragma once
// A compositor of the tests' own (libwayland-server) that shows nothing but
// answers as a desktop's would on the scale: its outputs, each with a
// whole-number scale, and where asked, viewporter and fractional-scale-v1
// with a preferred scale, and wl_subcompositor (never xdg-decoration, so
// that a window draws its own title bar on a subsurface; a subsurface's
// commits take effect at once, as a desynchronized one's, its place with
// its parent's next commit). It takes xdg-shell toplevels (their first
// configure at their first commit), keeps wl_shm buffers' pixels as they
// are committed, tells a surface the output it is on once it shows a
// buffer, and releases each buffer a while after its commit, counting the
// buffers whose pixels changed while it held them. It records what the
// program asks for with every buffer it commits. One client, on one end of
// a socket pair that a program takes as WAYLAND_SOCKET; it answers from a
// thread of its own until it is destroyed.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct ScalingCompositorOptions {
  std::vector<std::int32_t> outputScales{1};
  std::size_t enterOutput = 0;  // the output a surface is on once it shows a buffer
  bool viewporter = false;
  bool fractionalScale = false;
  bool subcompositor = false;
  // A preferred scale in 120ths, sent as the surface's fractional-scale
  // object is made, and with the surface's first enter; 0 for none.
  std::uint32_t preferredAtStart = 0;
  std::uint32_t preferredOnEnter = 0;
  // How long a buffer is held after its commit before it is released.
  std::chrono::milliseconds hold{0};
};

struct Box {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Box&, const Box&) = default;
};

// A buffer as a surface committed it, with the state committed with it.
struct CommittedBuffer {
  std::uint32_t surfaceId = 0;  // the client's id of the surface
  std::string appId;  // the toplevel's
  bool subsurface = false;  // whether the surface is a subsurface of another
  std::int32_t width = 0, height = 0;
  std::int32_t bufferScale = 1;
  std::optional<std::pair<std::int32_t, std::int32_t>> destination;  // the viewport's
  std::int32_t minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
  std::optional<Box> windowGeometry;  // the xdg_surface's, where set
  // The places on this surface of its subsurfaces, as this commit applies
  // them.
  std::vector<std::pair<std::int32_t, std::int32_t>> subsurfacePositions;
  // B, G, R, X rows of 4 x width bytes; kept for each surface's newest
  // commits only.
  std::vector<std::uint8_t> pixels;
};

class ScalingCompositor {
 public:
  explicit ScalingCompositor(ScalingCompositorOptions options);
  ~ScalingCompositor();
  ScalingCompositor(const ScalingCompositor&) = delete;
  ScalingCompositor& operator=(const ScalingCompositor&) = delete;

  // The client's end of the socket, to be handed to the program.
  int ClientEnd() const;
  // Every buffer committed so far, oldest first.
  std::vector<CommittedBuffer> Commits() const;
  // Buffers whose pixels changed between their commit and their release.
  int WrittenWhileHeld() const;
  // Tells every surface a new preferred scale; moves every surface to
  // another output (a leave, then an enter); gives an output a new scale
  // (its scale, then done).
  void SendPreferredScale(std::uint32_t scale);
  void MoveToOutput(std::size_t output);
  void SetOutputScale(std::size_t output, std::int32_t scale);

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace e2e
