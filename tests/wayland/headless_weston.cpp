#include "tests/wayland/headless_weston.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "tests/tools/png_reader.h"
#include "tests/wayland/compositor_user.h"

namespace e2e {

using namespace support;

namespace {

using namespace std::chrono_literals;

constexpr auto StartTimeout = 10s;
constexpr auto CaptureTimeout = 10s;
constexpr char SocketName[] = "kibra-weston";

// A fresh folder under the system's folder for temporary files, or nothing.
std::optional<std::string> MakeTempDir(const char* stem) {
  std::error_code noTemp;
  std::string dir = (std::filesystem::temp_directory_path(noTemp) / stem).string() + "-XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) return std::nullopt;
  return dir;
}

}  // namespace

bool IsBackground(const std::uint8_t* bgrx) {
  return bgrx[2] == HeadlessWeston::Background[0] && bgrx[1] == HeadlessWeston::Background[1] &&
         bgrx[0] == HeadlessWeston::Background[2];
}

std::unique_ptr<HeadlessWeston> HeadlessWeston::Start(std::string& why, const Options& options) {
  const std::optional<std::string> weston = FindInPath("weston");
  if (!weston) {
    why = "weston is not installed";
    return nullptr;
  }
  if (!FindInPath("weston-screenshooter")) {
    why = "weston-screenshooter is not installed";
    return nullptr;
  }
  const std::optional<CompositorUser> user = CompositorUser::ForThisTest("weston", why);
  if (!user) return nullptr;
  std::unique_ptr<HeadlessWeston> compositor(new HeadlessWeston());
  compositor->scale_ = options.scale;
  const std::optional<std::string> dir = user->MakeRuntimeDir("kibra-weston", why);
  if (!dir) return nullptr;
  compositor->runtimeDir_ = *dir;
  const std::string config = *dir + "/weston.ini";
  {
    char colour[16];
    std::snprintf(colour, sizeof colour, "0xff%02x%02x%02x", Background[0], Background[1],
                  Background[2]);
    std::ofstream out(config);
    // The headless output's mode is in logical pixels: its picture is the
    // mode times the scale.
    out << "[core]\nidle-time=0\n"
        << "[shell]\npanel-position=none\nbackground-color=" << colour << "\n"
        << "[output]\nname=headless\nmode=" << options.width << "x" << options.height
        << "\nscale=" << options.scale << "\n";
  }
  chmod(config.c_str(), 0644);

  std::vector<std::string> argv = user->Prefix();
  argv.insert(argv.end(), {*weston, "--backend=headless-backend.so", "--use-pixman",
                           std::string("--socket=") + SocketName, "--config=" + config,
                           "--debug"});
  const std::map<std::string, std::string> env{
      {"PATH", CurrentEnvironment()["PATH"]}, {"HOME", *dir}, {"XDG_RUNTIME_DIR", *dir}};
  compositor->weston_ = ChildProcess::Start(argv, env, MakeTempFile("weston"));
  if (!compositor->weston_) {
    why = "could not start weston";
    return nullptr;
  }
  // Ready once the desktop's background is drawn: its shell, a client of
  // its own, draws it after weston has opened the socket.
  const auto deadline = std::chrono::steady_clock::now() + StartTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::filesystem::exists(*dir + "/" + SocketName)) {
      compositor->socketName_ = SocketName;
      std::string unused;
      const std::optional<ScreenImage> screen = compositor->Capture(unused);
      if (screen && IsBackground(screen->Pixel(0, 0))) return compositor;
    }
    if (!compositor->weston_->Running()) {
      why = "weston ended at its start: " + compositor->weston_->Output();
      return nullptr;
    }
    std::this_thread::sleep_for(50ms);
  }
  why = "weston showed no desktop within 10 s: " + compositor->weston_->Output();
  return nullptr;
}

HeadlessWeston::~HeadlessWeston() {
  weston_.reset();
  RemoveRuntimeDir(runtimeDir_);
}

std::map<std::string, std::string> HeadlessWeston::ClientEnvironment() const {
  return CompositorClientEnvironment(runtimeDir_, socketName_);
}

std::optional<ScreenImage> HeadlessWeston::Capture(std::string& why) const {
  const std::optional<std::string> dir = MakeTempDir("kibra-shot");
  if (!dir) {
    why = "could not make a folder for the capture";
    return std::nullopt;
  }
  struct Remove {
    std::string dir;
    ~Remove() {
      std::error_code error;
      std::filesystem::remove_all(dir, error);
    }
  } remove{*dir};
  // The screenshooter writes its file into the folder it runs in.
  std::optional<ChildProcess> shooter =
      ChildProcess::Start({"/bin/sh", "-c", "cd \"$0\" && exec weston-screenshooter", *dir},
                          ClientEnvironment(), MakeTempFile("screenshooter"));
  if (!shooter) {
    why = "could not start weston-screenshooter";
    return std::nullopt;
  }
  const std::optional<ExitStatus> status = shooter->WaitFor(CaptureTimeout);
  if (!status || !status->exited || status->code != 0) {
    why = "weston-screenshooter failed: " + (status ? status->Describe() : "it hung") + " " +
          shooter->Output();
    return std::nullopt;
  }
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(*dir, error)) {
    if (entry.path().extension() != ".png") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    const std::optional<png_test::DecodedPng> png = png_test::DecodePng(file, why);
    if (!png) return std::nullopt;
    ScreenImage image{png->width, png->height,
                      std::vector<std::uint8_t>(std::size_t(png->width) * png->height * 4, 0)};
    for (std::size_t i = 0; i < std::size_t(png->width) * png->height; ++i) {
      image.bytes[i * 4] = png->rgb[i * 3 + 2];
      image.bytes[i * 4 + 1] = png->rgb[i * 3 + 1];
      image.bytes[i * 4 + 2] = png->rgb[i * 3];
    }
    return image;
  }
  why = "weston-screenshooter wrote no PNG file";
  return std::nullopt;
}

}  // namespace e2e
