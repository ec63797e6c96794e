// The real game under a private X server, driven through XTest.
// GoogleTest before Xlib, whose macros (None, Bool) its templates would otherwise meet.
#include <gtest/gtest.h>

#include "e2e/GameSession.h"

#include "render/PngImage.h"
#include "shell/Camera.h"
#include "support/TestPng.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Each capture reads exactly this many pixels from the window's top-left corner, whatever size the
// window reports.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// The user and group that own nothing.
constexpr uid_t kNobody = 65534;

// Kills and reaps the process so that it leaves no zombie. A pid of zero or less is skipped,
// because kill would then reach a whole process group or every process.
void stop(pid_t pid) {
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

// Searches the window tree depth first and returns the first window whose name equals the title. A
// child's own name is checked before its descendants are. Returns 0 when nothing matches or the
// tree cannot be queried.
Window findByTitle(Display* display, Window parent, const std::string& title) {
    Window root = 0, parentOut = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &parentOut, &children, &count)) {
        return 0;
    }
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (std::string(name) == title) {
                found = children[i];
            }
            XFree(name);
        }
        if (!found) {
            found = findByTitle(display, children[i], title);
        }
    }
    if (children) {
        XFree(children);
    }
    return found;
}

// A child that must not outlive the test, whatever way the test ends.
void dieWithParent() {
    // The kernel sends SIGKILL to this child when its parent dies, so an aborted or crashed test
    // leaves no game or X server running.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
}

// X errors (such as a capture racing a window that is still moving) are the test's to judge;
// Xlib's default handler would end the test process instead.
int ignoreXError(Display*, XErrorEvent*) {
    // Returning 0 lets the call that failed return to its caller, which judges its results itself.
    return 0;
}

// Counts the zero bits below a mask's lowest set bit. For example, 0xff0000 gives 16 and 0x0000ff
// gives 0. A zero mask gives 0.
int shift(unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// The X server and the game of the newest session, for the watchdog.
volatile sig_atomic_t watchedServer = -1;
// -1 means no process to report. These are sig_atomic_t so that onStuck can read them from a
// signal handler.
volatile sig_atomic_t watchedGame = -1;
// Points at the name GoogleTest keeps for the running test, which is set in OnTestStart.
const char* volatile watchedTest = "";

// Writes straight to descriptor 2, without stdio buffering, so it may be called from the signal
// handler. A failed write is ignored, since a handler can do nothing about it.
void say(const char* text) {
    ssize_t written = write(2, text, std::strlen(text));
    (void)written;
}

// What the kernel says a process is waiting in: its state, the call it is blocked in and where.
// Only calls that are safe in a signal handler.
void sayWhereWaiting(const char* who, long pid) {
    // The digits are written backwards from the end of the buffer. For example, pid 1234 stores
    // '4', '3', '2', '1' leftwards, which leaves digits pointing at "1234". The do-while makes pid
    // 0 print as "0".
    char number[24];
    char* digits = number + sizeof number;
    *--digits = '\0';
    do {
        *--digits = char('0' + pid % 10);
        pid /= 10;
    } while (pid > 0);
    // Each path is "/proc/<pid>" followed by the file's name. Even twenty digits with "/syscall"
    // stay well inside the 64 bytes.
    for (const char* file : {"/stat", "/wchan", "/syscall"}) {
        char path[64] = "/proc/";
        std::strcat(path, digits);
        std::strcat(path, file);
        say(who);
        // Skipping the slash makes the label read, for example, "game stat: ".
        say(file + 1);
        say(": ");
        const int fd = open(path, O_RDONLY);
        char text[512];
        // Reads a single chunk of at most 511 bytes, which leaves room for the terminator.
        // Anything longer is cut off.
        const ssize_t length = fd < 0 ? -1 : read(fd, text, sizeof text - 1);
        if (fd >= 0) {
            close(fd);
        }
        // A failed open or read, or an empty file, gives length -1 or 0. The text is then empty
        // and "(unreadable)" is printed.
        text[length > 0 ? length : 0] = '\0';
        say(length > 0 ? text : "(unreadable)");
        say("\n");
    }
}

// ctest ends a test that runs past its time without a word of where it was. Shortly before,
// the watchdog says where the test, its X server and its game were waiting, then aborts the test.
void onStuck(int) {
    say("\nThe test ");
    say(watchedTest);
    say(" is about to run out of time. Where its processes wait:\n");
    sayWhereWaiting("test ", getpid());
    if (watchedServer > 0) {
        sayWhereWaiting("X server ", watchedServer);
    }
    if (watchedGame > 0) {
        sayWhereWaiting("game ", watchedGame);
    }
    // The default action is restored first so that no SIGABRT handler installed elsewhere catches
    // the abort, and the process ends as aborted.
    signal(SIGABRT, SIG_DFL);
    abort();
}

// A GoogleTest listener that arms a fresh alarm for each test and clears it when the test ends.
class Watchdog : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& test) override {
        watchedTest = test.name();
        // The alarm fires twenty seconds before the time limit given at build time, which leaves
        // onStuck time to read /proc. The limit must be above 20 seconds: at exactly 20, alarm(0)
        // arms nothing.
        alarm(EMBERDASH_TEST_TIMEOUT_SECONDS - 20);
    }
    // Disarming here keeps one test's alarm from firing during the next test.
    void OnTestEnd(const ::testing::TestInfo&) override { alarm(0); }
};

// Runs while the program loads, before any test starts. GoogleTest takes ownership of the appended
// listener.
const bool watchdogInstalled = [] {
    signal(SIGALRM, onStuck);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
    return true;
}();

} // namespace

// Starts Xvfb on a display number of its own choosing and learns that number through a pipe.
PrivateXServer::PrivateXServer() {
    int fds[2];
    if (pipe(fds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    pid_ = fork();
    if (pid_ == 0) {
        // In the child: tied to the parent's life, the read end is closed, and Xvfb's output is
        // sent to /dev/null.
        dieWithParent();
        close(fds[0]);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        const std::string fd = std::to_string(fds[1]);
        // -displayfd makes Xvfb pick a free display and write its number to the pipe. -noreset
        // keeps the server from resetting when its last client disconnects, which would happen
        // between sessions.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        // Reached only when exec failed. _exit skips the parent's atexit handlers and stdio
        // buffers, which the child has copied.
        _exit(127);
    }
    // With the parent's write end closed, an Xvfb that dies before writing gives end-of-file
    // instead of a read that blocks.
    close(fds[1]);
    // Xvfb writes its display number once it accepts connections.
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    // Collects one byte at a time until a newline, end-of-file, or 20 seconds without a byte. For
    // example, "99\n" gives the name ":99".
    while (poll(&ready, 1, 20000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') {
            break;
        }
        number.push_back(c);
    }
    close(fds[0]);
    if (number.empty()) {
        stop(pid_);
        throw std::runtime_error("Xvfb did not start");
    }
    name_ = ":" + number;
    watchedServer = pid_;
}

PrivateXServer::~PrivateXServer() {
    if (pid_ <= 0) {
        return;
    }
    // A server that does not end when asked is ended all the same: the test is over.
    kill(pid_, SIGTERM);
    // WNOHANG reaps the server without blocking, so eventually can poll for up to 10 s before
    // falling back to SIGKILL.
    const bool ended = eventually([&] { return waitpid(pid_, nullptr, WNOHANG) == pid_; }, 10000);
    if (!ended) {
        std::fprintf(stderr, "The X server %s did not end when asked; it is killed\n",
                     name_.c_str());
        stop(pid_);
    }
    watchedServer = -1;
}

// Converts a world coordinate to a window pixel through Camera, holding the other axis at world 0.
int pixelX(double worldX) {
    return Camera::pixelOf(worldX, 0.0).x;
}
int pixelY(double worldY) {
    return Camera::pixelOf(0.0, worldY).y;
}

// Pixels are stored row-major: (x, y) sits at y*width + x. Outside the picture, the result is the
// sentinel -1 colour, which no captured pixel can equal.
const Rgb& Screenshot::at(int x, int y) const {
    static const Rgb nothing{-1, -1, -1};
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return nothing;
    }
    return pixels[std::size_t(y) * width + x];
}

// A world point off the picture reads the nearest edge pixel rather than the sentinel.
const Rgb& Screenshot::atWorld(double x, double y) const {
    return at(std::clamp(pixelX(x), 0, width - 1), std::clamp(pixelY(y), 0, height - 1));
}

// Returns the mean absolute difference per channel, from 0 to 255. For example, every pixel off by
// 10 in red alone gives 10/3, about 3.3. An empty capture, or a picture of another size, scores
// 255, the most possible, so it never counts as the same picture.
double Screenshot::difference(const std::vector<Rgb>& picture) const {
    if (pixels.empty() || pixels.size() != picture.size()) {
        return 255.0;
    }
    double sum = 0;
    for (std::size_t i = 0; i < pixels.size() && i < picture.size(); ++i) {
        sum += std::abs(pixels[i].r - picture[i].r) + std::abs(pixels[i].g - picture[i].g) +
               std::abs(pixels[i].b - picture[i].b);
    }
    return sum / (3.0 * double(pixels.size()));
}

// Writes an opaque RGB PNG, with each channel cut to eight bits.
void Screenshot::savePng(const std::string& path) const {
    writePng(path, width, height,
             [this](int x, int y) {
                 const Rgb& p = at(x, y);
                 return Rgba{std::uint8_t(p.r), std::uint8_t(p.g), std::uint8_t(p.b), 255};
             },
             {PngKind::Rgb});
}

// Decodes a picture from the game's data folder into the same row-major layout as
// Screenshot::pixels, so it can be passed to difference. Only the first three channels of each
// pixel are kept, so an alpha channel is dropped.
std::vector<Rgb> referencePicture(const std::string& name) {
    PngImage image;
    const std::string path = std::string(EMBERDASH_DATA_DIR) + "/images/" + name;
    if (!decodePngFile(path.c_str(), image)) {
        throw std::runtime_error("cannot read " + path);
    }
    std::vector<Rgb> pixels;
    for (int i = 0; i < image.width * image.height; ++i) {
        const std::uint8_t* p = &image.pixels[std::size_t(i) * image.channels];
        pixels.push_back({p[0], p[1], p[2]});
    }
    return pixels;
}

// The private X server member has started before this body runs; its name gives both the display
// to open and the game's DISPLAY.
GameSession::GameSession(const Options& options) {
    display_ = XOpenDisplay(server_.name().c_str());
    if (!display_) {
        throw std::runtime_error("cannot open the private display");
    }
    // The name is unique per test process and display. For example, pid 4321 on ":99" writes
    // emberdash-e2e-432199.err.
    errorFile_ = std::filesystem::temp_directory_path() /
                 ("emberdash-e2e-" + std::to_string(getpid()) + server_.name().substr(1) + ".err");
    XSetErrorHandler(ignoreXError);
    pid_ = fork();
    if (pid_ == 0) {
        dieWithParent();
        // Exit codes 126 (chdir), 125 (dropping privileges) and 127 (exec) tell the child's
        // failures apart in exitStatus.
        if (chdir(options.dataDir.c_str()) != 0) {
            _exit(126);
        }
        setenv("DISPLAY", server_.name().c_str(), 1);
        setenv("SDL_AUDIODRIVER", options.audioDriver.c_str(), 1);
        if (options.dataVariable.empty()) {
            unsetenv("EMBERDASH_DATA");
        } else {
            setenv("EMBERDASH_DATA", options.dataVariable.c_str(), 1);
        }
        if (options.memoryLimitBytes > 0) {
            // Caps the game's address space. The soft and hard limits are equal, so the game
            // cannot raise its own.
            const rlimit limit{options.memoryLimitBytes, options.memoryLimitBytes};
            setrlimit(RLIMIT_AS, &limit);
        }
        // Opened before privileges are dropped. The descriptor stays writable afterwards even if
        // nobody could not open the file.
        const int err = open(errorFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        // Only a root test drops privileges. The group is changed first, because after setuid to
        // nobody a setgid would no longer be allowed.
        if (options.unprivileged && geteuid() == 0 &&
            (setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
            _exit(125);
        }
        // Applied last, so these variables override DISPLAY, SDL_AUDIODRIVER and EMBERDASH_DATA
        // set above.
        for (const auto& [name, value] : options.environment) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        // A launcher such as an emulator receives the game's path as its only argument. Without
        // one, the game runs with argv[0] "emberdash".
        if (!options.launcher.empty()) {
            execl(options.launcher.c_str(), options.launcher.c_str(), options.executable.c_str(),
                  static_cast<char*>(nullptr));
        } else {
            execl(options.executable.c_str(), "emberdash", static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    watchedGame = pid_;
}

GameSession::~GameSession() {
    // A negative status means the game's end has not yet been seen. SIGKILL also ends a game that
    // hold has stopped.
    if (status_ < 0) {
        stop(pid_);
    }
    watchedGame = -1;
    // A failed test reads better with the game's own account of what went wrong.
    if (::testing::Test::HasFailure()) {
        const std::string output = errorOutput();
        if (!output.empty()) {
            std::fprintf(stderr, "The game's standard error:\n%s\n", output.c_str());
        }
    }
    if (display_) {
        XCloseDisplay(display_);
    }
    // The error_code overload keeps a missing file from throwing inside a destructor.
    std::error_code ignored;
    std::filesystem::remove(errorFile_, ignored);
}

// True only when a window with the title is found and viewable while the game still runs. If the
// game ends, the lambda returns true to stop waiting, and the trailing check turns that into
// false.
bool GameSession::waitForWindow(int timeoutMs, const std::string& title) {
    return eventually(
               [&] {
                   if (exitStatus() >= 0) {
                       return true;
                   }
                   // window_ is kept even before the window is viewable, and every later call acts
                   // on it.
                   window_ = findByTitle(display_, DefaultRootWindow(display_), title);
                   if (!window_) {
                       return false;
                   }
                   XWindowAttributes attributes;
                   XGetWindowAttributes(display_, window_, &attributes);
                   return attributes.map_state == IsViewable;
               },
               timeoutMs) &&
           exitStatus() < 0;
}

std::string GameSession::title() const {
    char* name = nullptr;
    std::string title;
    if (XFetchName(display_, window_, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// The size comes from the window's attributes. The position is translated to root coordinates,
// which is what capture and moveTo need.
GameSession::Geometry GameSession::geometry() const {
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, window_, &attributes);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

void GameSession::requestSize(int width, int height) {
    XResizeWindow(display_, window_, unsigned(width), unsigned(height));
    XSync(display_, False);
}

// Reads from the root window at the game window's position, so anything lying over the game, such
// as coverAndUncover's cover, shows in the capture.
Screenshot GameSession::capture() const {
    const Geometry where = geometry();
    Screenshot shot;
    const Screen* screen = DefaultScreenOfDisplay(display_);
    // A window that is partly off the 1280x1024 screen gives an empty shot, which difference
    // scores as 255.
    if (where.x < 0 || where.y < 0 || where.x + kWidth > screen->width ||
        where.y + kHeight > screen->height) {
        return shot; // not on the screen yet
    }
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), where.x, where.y, kWidth,
                              kHeight, AllPlanes, ZPixmap);
    if (!image) {
        return shot;
    }
    shot.width = kWidth;
    shot.height = kHeight;
    shot.pixels.resize(std::size_t(kWidth) * kHeight);
    // Each masked channel is shifted down to 0–255. For example, with red mask 0xff0000, pixel
    // 0x336699 gives red 0x33.
    const int rs = shift(image->red_mask), gs = shift(image->green_mask),
              bs = shift(image->blue_mask);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            shot.pixels[std::size_t(y) * kWidth + x] = {int((p & image->red_mask) >> rs),
                                                        int((p & image->green_mask) >> gs),
                                                        int((p & image->blue_mask) >> bs)};
        }
    }
    XDestroyImage(image);
    return shot;
}

void GameSession::moveTo(int x, int y) {
    const Geometry where = geometry();
    // Screen -1 means the current screen. The point is made window-relative by adding the window's
    // root position.
    XTestFakeMotionEvent(display_, -1, where.x + x, where.y + y, CurrentTime);
    XSync(display_, False);
}

void GameSession::press(int button) {
    XTestFakeButtonEvent(display_, unsigned(button), True, CurrentTime);
    XSync(display_, False);
}

void GameSession::release(int button) {
    XTestFakeButtonEvent(display_, unsigned(button), False, CurrentTime);
    XSync(display_, False);
}

// The 30 ms pauses separate the motion, the press and the release, so they do not arrive at the
// game together.
void GameSession::click(int x, int y, int button) {
    moveTo(x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    press(button);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    release(button);
}

void GameSession::tapKey(const char* keyName) {
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keyName));
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XSync(display_, False);
}

Screenshot GameSession::coverAndUncover() {
    const Geometry where = geometry();
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
    // override_redirect puts the black cover straight over the game, with no window manager
    // involved. The capture taken after 300 ms shows the cover, and destroying it leaves the
    // game's window needing a redraw.
    const Window cover =
        XCreateWindow(display_, DefaultRootWindow(display_), where.x, where.y,
                      unsigned(where.width), unsigned(where.height), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display_, cover);
    XSync(display_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Screenshot hidden = capture();
    XDestroyWindow(display_, cover);
    XSync(display_, False);
    return hidden;
}

void GameSession::expose() {
    // A width and height of 0 reach the window's edges, and True makes the server send an Expose
    // event for the area.
    XClearArea(display_, window_, 0, 0, 0, 0, True);
    XFlush(display_);
}

void GameSession::close() {
    XEvent event = {};
    // Builds the same WM_PROTOCOLS / WM_DELETE_WINDOW message that a window manager sends when a
    // window's close button is pressed.
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window_, False, NoEventMask, &event);
    XSync(display_, False);
}

void GameSession::destroyWindow() {
    XDestroyWindow(display_, window_);
    XSync(display_, False);
}

bool GameSession::destroyWindowOnceNamed(std::chrono::milliseconds delay) {
    // Asked as often as the server answers: the title is set moments before the window is
    // shown, and the earliest destroys are the ones that matter.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls without sleeping and gives up with false if the game ends or 20 seconds pass. Only
    // then does it wait the delay and destroy the window.
    while (!(window_ = findByTitle(display_, DefaultRootWindow(display_), Camera::kWindowTitle))) {
        if (exitStatus() >= 0 || std::chrono::steady_clock::now() > deadline) {
            return false;
        }
    }
    std::this_thread::sleep_for(delay);
    destroyWindow();
    return true;
}

void GameSession::sendSignal(int signal) {
    kill(pid_, signal);
}

void GameSession::hold() {
    // A stop is reported once: held twice, the wait below would never end.
    if (held_ || exitStatus() >= 0 || pid_ <= 0) {
        return;
    }
    kill(pid_, SIGSTOP);
    held_ = true;
    // Until it has stopped, or ended meanwhile.
    int status = 0;
    // If waitpid reports an exit or a signal rather than a stop, the status is recorded with the
    // same encoding as exitStatus.
    if (waitpid(pid_, &status, WUNTRACED) == pid_ && !WIFSTOPPED(status)) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
}

void GameSession::letGo() {
    if (held_ && exitStatus() < 0) {
        kill(pid_, SIGCONT);
    }
    held_ = false;
}

Screenshot GameSession::unmapAndMap() {
    XUnmapWindow(display_, window_);
    XSync(display_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Screenshot hidden = capture();
    XMapWindow(display_, window_);
    XSync(display_, False);
    return hidden;
}

// Returns the game's user plus system time in clock ticks. The text after ") " begins at field 3,
// the process state, so the loop counts from 3 and adds fields 14 and 15.
long GameSession::processorTicks() const {
    std::ifstream file("/proc/" + std::to_string(pid_) + "/stat");
    const std::string stat{std::istreambuf_iterator<char>(file), {}};
    // After the command name, which ends at the last parenthesis: user time is the 14th field
    // of the line and system time the 15th.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        ticks += number >= 14 ? std::stol(field) : 0;
    }
    return ticks;
}

// The field includes its colon, such as "VmRSS:". stol skips the spaces after it and stops before
// " kB". Returns -1 when no line starts with the field.
long GameSession::statusKilobytes(const char* field) const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    const std::string name = field;
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(name, 0) == 0) {
            return std::stol(line.substr(name.size()));
        }
    }
    return -1;
}

// Returns -1 while the game runs. Otherwise it returns the exit code, or 128 plus the signal
// number (SIGKILL gives 137). The value is cached, because a process can be reaped only once.
int GameSession::exitStatus() {
    if (status_ >= 0 || pid_ <= 0) {
        return status_;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return status_;
}

std::string GameSession::errorOutput() const {
    std::string text;
    if (FILE* file = std::fopen(errorFile_.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            text.append(buffer, n);
        }
        std::fclose(file);
    }
    return text;
}

// Copies the three data folders into dir, overwriting older copies. dir itself must already exist.
void copyGameData(const std::filesystem::path& dir) {
    for (const char* folder : {"images", "fonts", "audio"}) {
        std::filesystem::copy(std::filesystem::path(EMBERDASH_DATA_DIR) / folder, dir / folder,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
}
