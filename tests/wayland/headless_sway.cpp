#include "tests/wayland/headless_sway.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/wayland/compositor_user.h"

namespace e2e {

using namespace support;

namespace {

using namespace std::chrono_literals;

constexpr auto StartTimeout = 10s;
// What the config's exec writes sway's DISPLAY to, in the runtime folder:
// under another name first, so that the test never reads half of it.
constexpr const char* XDisplayFile = "x-display";

// The names of the folder's entries.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// A binary PPM (P6, maxval 255), as grim writes it, as blue, green, red, 0.
std::optional<ScreenImage> ParsePpm(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string magic;
  int width = 0, height = 0, maxval = 0;
  in >> magic >> width >> height >> maxval;
  if (magic != "P6" || width <= 0 || height <= 0 || maxval != 255) return std::nullopt;
  in.get();  // the one white space after the header
  const std::size_t start = static_cast<std::size_t>(in.tellg());
  if (bytes.size() < start + std::size_t(width) * height * 3) return std::nullopt;
  ScreenImage image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 0)};
  for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
    const auto* rgb = reinterpret_cast<const std::uint8_t*>(bytes.data() + start + i * 3);
    image.bytes[i * 4] = rgb[2];
    image.bytes[i * 4 + 1] = rgb[1];
    image.bytes[i * 4 + 2] = rgb[0];
  }
  return image;
}

}  // namespace

std::unique_ptr<HeadlessSway> HeadlessSway::Start(std::string& why, const Options& options) {
  const int scale = options.scale;
  const std::optional<std::string> sway = FindInPath("sway");
  if (!sway) {
    why = "sway is not installed";
    return nullptr;
  }
  // The test reads the compositor through these two.
  for (const char* tool : {"grim", "python3"}) {
    if (!FindInPath(tool)) {
      why = std::string(tool) + " is not installed";
      return nullptr;
    }
  }
  const std::optional<CompositorUser> user = CompositorUser::ForThisTest("sway", why);
  if (!user) return nullptr;
  std::unique_ptr<HeadlessSway> compositor(new HeadlessSway());
  compositor->scale_ = scale;
  compositor->layoutWidth_ = options.width;
  compositor->layoutHeight_ = options.height;
  const std::optional<std::string> made = user->MakeRuntimeDir("kibra-sway", why);
  if (!made) return nullptr;
  const std::string dir = *made;
  compositor->runtimeDir_ = dir;
  compositor->xwayland_ = options.xwayland;
  const std::string config = dir + "/config";
  {
    std::ofstream out(config);
    out << "output HEADLESS-1 mode " << options.width * scale << "x" << options.height * scale
        << " position 0 0 scale " << scale << "\n"
        << (options.xwayland ? "xwayland enable\n" : "xwayland disable\n")
        << (options.borders ? "default_floating_border normal\n"
                    : "default_border none\ndefault_floating_border none\n")
        << "for_window [app_id=\"kibra\"] floating enable, move position 209 113\n";
    if (options.xwayland) {
      out << "for_window [class=\"kibra\"] floating enable, move position 209 113\n"
          << "exec sh -c 'echo \"$DISPLAY\" > \"$XDG_RUNTIME_DIR/" << XDisplayFile
          << ".part\" && mv \"$XDG_RUNTIME_DIR/" << XDisplayFile << ".part\" \"$XDG_RUNTIME_DIR/"
          << XDisplayFile << "\"'\n";
    }
  }
  chmod(config.c_str(), 0644);

  compositor->asNobody_ = user->Prefix();
  std::vector<std::string> argv = user->Prefix();
  argv.insert(argv.end(), {*sway, "-c", config});
  const std::map<std::string, std::string> env{
      {"PATH", CurrentEnvironment()["PATH"]}, {"HOME", dir},
      {"XDG_RUNTIME_DIR", dir},           {"WLR_BACKENDS", "headless"},
      {"WLR_RENDERER", "pixman"},         {"WLR_LIBINPUT_NO_DEVICES", "1"},
      {"WLR_HEADLESS_OUTPUTS", "1"}};
  compositor->sway_ = ChildProcess::Start(argv, env, MakeTempFile("sway"));
  if (!compositor->sway_) {
    why = "could not start sway";
    return nullptr;
  }
  // The X display's socket and lock file lie outside the runtime folder, in
  // the system's X folders, and only a sway that ends by itself removes
  // them.
  if (options.xwayland) compositor->sway_->SetStopSignal(SIGTERM, 3s);
  const auto deadline = std::chrono::steady_clock::now() + StartTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    for (const std::string& name : Entries(dir)) {
      if (name.starts_with("wayland-") && !name.ends_with(".lock")) compositor->socketName_ = name;
      if (name.starts_with("sway-ipc.")) compositor->ipcSocket_ = dir + "/" + name;
    }
    if (!compositor->socketName_.empty() && !compositor->ipcSocket_.empty() &&
        compositor->Answers()) {
      return compositor;
    }
    if (!compositor->sway_->Running()) {
      why = "sway ended at its start: " + compositor->sway_->Output();
      return nullptr;
    }
    std::this_thread::sleep_for(20ms);
  }
  why = "sway did not open its socket within 10 s: " + compositor->sway_->Output();
  return nullptr;
}

HeadlessSway::~HeadlessSway() {
  pointer_.reset();
  sway_.reset();
  RemoveRuntimeDir(runtimeDir_);
}

std::map<std::string, std::string> HeadlessSway::ClientEnvironment() const {
  return CompositorClientEnvironment(runtimeDir_, socketName_);
}

std::optional<std::string> HeadlessSway::RunClient(const std::vector<std::string>& argv,
                                                   int* status) const {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  std::vector<std::string> envText;
  for (const auto& [name, value] : ClientEnvironment()) envText.push_back(name + "=" + value);
  std::vector<char*> envp, args;
  for (std::string& entry : envText) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> argvCopy = argv;
  for (std::string& arg : argvCopy) args.push_back(arg.data());
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDERR_FILENO);
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[65536];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, std::size_t(n));
  close(out[0]);
  int raw = 0;
  waitpid(pid, &raw, 0);
  const int code = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  if (status != nullptr) *status = code;
  return text;
}

std::optional<ScreenImage> HeadlessSway::Capture() const {
  int status = 0;
  const std::optional<std::string> ppm = RunClient({"grim", "-t", "ppm", "-"}, &status);
  if (!ppm || status != 0) return std::nullopt;
  return ParsePpm(*ppm);
}

std::optional<SwayWindow> HeadlessSway::Window(const std::string& appId) const {
  return View("window", appId);
}

std::optional<SwayWindow> HeadlessSway::WindowTitled(const std::string& title) const {
  return View("titled", title);
}

std::optional<SwayWindow> HeadlessSway::View(const std::string& by, const std::string& value) const {
  int status = 0;
  const std::optional<std::string> text =
      RunClient({"python3", KIBRA_SWAY_IPC, ipcSocket_, by, value}, &status);
  if (!text || status != 0) return std::nullopt;
  std::istringstream in(*text);
  SwayWindow window;
  if (!(in >> window.pid >> window.x >> window.y >> window.width >> window.height >>
        window.border)) {
    return std::nullopt;
  }
  in.get();
  std::getline(in, window.title);
  return window;
}

std::optional<SwayWindow> HeadlessSway::XWindow(const std::string& windowClass) const {
  return View("class", windowClass);
}

std::optional<std::string> HeadlessSway::XDisplay(std::string& why) const {
  if (!xwayland_) {
    why = "this sway was started without Xwayland";
    return std::nullopt;
  }
  const std::string path = runtimeDir_ + "/" + XDisplayFile;
  const auto deadline = std::chrono::steady_clock::now() + StartTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(path);
    std::string name;
    if (in && std::getline(in, name)) {
      if (name.starts_with(":")) return name;
      why = "sway set no DISPLAY for its clients (\"" + name + "\"): it offers no Xwayland";
      return std::nullopt;
    }
    std::this_thread::sleep_for(20ms);
  }
  why = "sway's config did not write its DISPLAY within 10 s";
  return std::nullopt;
}

std::vector<std::string> HeadlessSway::AsCompositorsUser(const std::vector<std::string>& argv) const {
  std::vector<std::string> command = asNobody_;
  command.insert(command.end(), argv.begin(), argv.end());
  return command;
}

bool HeadlessSway::Answers() const {
  int status = 0;
  return RunClient({"python3", KIBRA_SWAY_IPC, ipcSocket_, "command", "nop"}, &status) &&
         status == 0;
}

bool HeadlessSway::Command(const std::string& command) const {
  int status = 0;
  return RunClient({"python3", KIBRA_SWAY_IPC, ipcSocket_, "command", command}, &status) &&
         status == 0;
}

bool HeadlessSway::MovePointer(int x, int y, bool click) {
  std::vector<std::string> argv{KIBRA_VIRTUAL_POINTER, std::to_string(x), std::to_string(y),
                                std::to_string(layoutWidth_), std::to_string(layoutHeight_)};
  if (click) argv.push_back("click");
  std::optional<ChildProcess> pointer =
      ChildProcess::Start(argv, ClientEnvironment(), MakeTempFile("pointer"));
  if (!pointer) return false;
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (pointer->Output().find("ready") == std::string::npos) {
    if (!pointer->Running() || std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  pointer_ = std::move(pointer);  // the one before goes once this one is there
  return true;
}

}  // namespace e2e
