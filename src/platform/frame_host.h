#pragma once
// What shows a world's frames: a desktop window, a browser canvas. The app's
// frame loop asks it for each frame's input and real duration before the
// world's frame, and hands it the finished world to draw after.
namespace platform {

class World;

class FrameHost {
 public:
  virtual ~FrameHost() = default;
  // Hooks the host's input to the world's UI and screen size. Call once the
  // platform's services are installed.
  virtual void Attach(World& world) = 0;
  // Queues the input that arrived since the last frame and returns the real
  // seconds the coming frame covers.
  virtual double BeginFrame(World& world) = 0;
  // Draws the world. `phase`: the part of the game shown ("run", "fever", ...),
  // or nullptr while the game scene is not on.
  virtual void EndFrame(World& world, const char* phase) = 0;
  // The host wants the run to end (its own reasons: a screenshot taken, a
  // benchmark done).
  virtual bool Finished() const { return false; }
  // The process exit code the host asks for; 0 when all went well.
  virtual int ExitCode() const { return 0; }
  // Printed when the run ends.
  virtual void Report() const {}
};

}  // namespace platform
