// On a real X server with a window manager (Xvfb and openbox, each of its
// own): a menu command that is two seconds of long work done the program's
// way, ending in the program's modal box. The menu must leave the screen as
// the work starts, and the box must be on the screen soon after it ends,
// with no input meanwhile. Read from the screen itself (import), as a user
// sees it; the offscreen platform has no window manager and no exposes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

bool Installed(const char* tool) {
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// One screenshot of the whole screen, 3 bytes a pixel.
struct Screen {
    std::string rgb;
    int width = kWidth;
    int height = kHeight;
    bool Is(int x, int y, int r, int g, int b) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        const auto at = static_cast<std::size_t>((y * width + x) * 3);
        const auto c = [&](std::size_t i) { return static_cast<unsigned char>(rgb[at + i]); };
        return std::abs(c(0) - r) < 8 && std::abs(c(1) - g) < 8 && std::abs(c(2) - b) < 8;
    }
    int Count(int left, int top, int width, int height, int r, int g, int b) const {
        int n = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x) n += Is(x, y, r, g, b) ? 1 : 0;
        return n;
    }
    int Differs(const Screen& other) const {
        int n = 0;
        for (std::size_t at = 0; at + 2 < rgb.size() && at + 2 < other.rgb.size(); at += 3)
            n += rgb.compare(at, 3, other.rgb, at, 3) != 0 ? 1 : 0;
        return n;
    }
};

class ScreenPaint : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "import", "xprop"})
            if (!Installed(tool)) GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
        folder_ = fs::temp_directory_path() / ("terva-screen-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "home");
        StartServer();
        ASSERT_FALSE(display_.empty()) << "Xvfb did not start";
        // The window manager is up once it names itself on the root window;
        // polled, and a loaded machine can take many seconds to start it. One
        // that ended on its way up is started once more; its log says why.
        const auto named = [&] {
            return Output("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
        };
        const auto answers = [&] { return Output("xprop -root -len 0 _NET_SUPPORTING_WM_CHECK").size() > 0; };
        bool up = false;
        bool answered = false;
        for (int attempt = 0; attempt < 3; ++attempt) {
            // Started only once the server takes clients: one that could not
            // open the display is started again after it does.
            answered = Until(10000, answers);
            const pid_t wm = Start({"openbox"}, "openbox.txt");
            bool ended = false;
            up = Until(60000,
                       [&] {
                           ended = wm > 0 && waitpid(wm, nullptr, WNOHANG) == wm;
                           return ended || named();
                       }) &&
                 !ended;
            if (!ended) break;
            children_.erase(std::remove(children_.begin(), children_.end(), wm), children_.end());
        }
        const bool serverRunning = !children_.empty() && waitpid(children_.front(), nullptr, WNOHANG) == 0;
        ASSERT_TRUE(up) << "openbox did not start on " << display_ << " (the server "
                        << (serverRunning ? "running" : "ended") << ", " << (answered ? "answering" : "not answering")
                        << "):\n"
                        << Read(folder_ / "openbox.txt") << Read(folder_ / "xvfb.txt");
    }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void TearDown() override {
        for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
            kill(*it, SIGTERM);
            waitpid(*it, nullptr, 0);
        }
        if (!folder_.empty()) fs::remove_all(folder_);
    }

    // The server picks a free display and writes its number to a pipe.
    void StartServer() {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 5);
        posix_spawn_file_actions_addopen(&actions, 2, (folder_ / "xvfb.txt").c_str(), O_WRONLY | O_CREAT, 0644);
        const std::string screen = std::to_string(width_) + "x" + std::to_string(height_) + "x24";
        // No reset when the last client leaves, so a poll's connection never
        // meets the server starting over.
        std::vector<std::string> args = {"Xvfb", "-displayfd", "5",   "-screen", "0",
                                         screen, "-nolisten",  "tcp", "-noreset"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        const int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc == 0) children_.push_back(pid);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }

    pid_t Start(std::vector<std::string> args, const std::string& log) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, (folder_ / log).c_str(), O_WRONLY | O_CREAT, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, (folder_ / log).c_str(), O_WRONLY | O_CREAT, 0644);
        std::vector<std::string> env = {"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb"};
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("QT_QPA_PLATFORM=", 0) != 0) env.push_back(entry);
        }
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = -1;
        const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) return -1;
        children_.push_back(pid);
        return pid;
    }

    std::string Output(const std::string& command) const {
        std::string out;
        FILE* p = popen(("DISPLAY=" + display_ + " " + command + " 2>/dev/null").c_str(), "r");
        if (p == nullptr) return out;
        char buffer[65536];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, got);
        pclose(p);
        return out;
    }

    Screen Shot() const {
        Screen s{Output("import -window root -depth 8 rgb:-"), width_, height_};
        const auto size = static_cast<std::size_t>(width_ * height_ * 3);
        if (s.rgb.size() != size) s.rgb.assign(size, '\0');
        return s;
    }

    // Polls without a pause of its own: each screenshot takes its time.
    template <class F>
    bool Until(int limitMs, F&& done) const {
        const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
        while (Clock::now() < end) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return done();
    }

    // The value of the report's line that starts with the word, if written.
    std::optional<std::string> Reported(const std::string& word) const {
        std::ifstream in(folder_ / "report.txt");
        for (std::string line; std::getline(in, line);)
            if (line.rfind(word + " ", 0) == 0 || line == word)
                return line.size() > word.size() ? line.substr(word.size() + 1) : "";
        return std::nullopt;
    }

    fs::path folder_;
    int width_ = kWidth;
    int height_ = kHeight;
    std::string display_;
    std::vector<pid_t> children_;
};

TEST_F(ScreenPaint, AMenuLeavesAsLongWorkStartsAndTheBoxAtItsEndIsDrawnAtOnce) {
    const pid_t window =
        Start({TERVA_LONG_WORK_WINDOW, (folder_ / "report.txt").string(), (folder_ / "home").string()}, "window.txt");
    ASSERT_GT(window, 0);
    // The green paper on the screen: the window is up and drawn.
    ASSERT_TRUE(Until(20000, [&] { return Shot().Count(0, 0, kWidth, kHeight, 0, 160, 0) > 100000; }))
        << "the window never showed";
    Output("xdotool search --sync --name '^Long work$' windowactivate --sync");
    Output("xdotool key alt+w");
    ASSERT_TRUE(Until(10000, [&] { return Reported("menu").has_value(); })) << "the menu did not open";
    int x = 0, y = 0, w = 0, h = 0;
    std::istringstream(*Reported("menu")) >> x >> y >> w >> h;
    ASSERT_GT(w * h, 1000);
    // The menu is drawn over the paper.
    ASSERT_TRUE(Until(5000, [&] { return Shot().Count(x, y, w, h, 0, 160, 0) < w * h / 2; }))
        << "the open menu never showed";

    Output("xdotool key Return");
    ASSERT_TRUE(Until(5000, [&] { return Reported("start").has_value(); })) << "the command did not run";
    const long long start = std::stoll(*Reported("start"));
    // Within half a second of the work's start the paper under the menu is
    // drawn again. A screenshot takes long on a loaded machine, so what is
    // timed is the start of the last one that still saw the menu: it was
    // taken before the paper came back, however long it took.
    bool cleared = false;
    long long missed = start;
    Until(2500, [&] {
        const long long at = NowMs();
        if (Shot().Count(x, y, w, h, 0, 160, 0) < w * h * 95 / 100) {
            missed = at;
            return false;
        }
        return cleared = true;
    });
    EXPECT_TRUE(cleared && missed - start < 500)
        << "the closed menu stayed on the screen "
        << (cleared ? "for " + std::to_string(missed - start) + " ms" : std::string("for the whole of the work"));

    ASSERT_TRUE(Until(10000, [&] { return Reported("end").has_value(); })) << "the work did not end";
    const long long end = std::stoll(*Reported("end"));
    // No input now: the box must draw itself, timed the same way.
    bool boxed = false;
    missed = end;
    Until(3000, [&] {
        const long long at = NowMs();
        if (Shot().Count(0, 0, kWidth, kHeight, 255, 0, 255) < 3000) {
            missed = at;
            return false;
        }
        return boxed = true;
    });
    ASSERT_TRUE(boxed) << "the box was not drawn within 3 s of the work's end";
    EXPECT_LT(missed - end, 500) << "the box was still not drawn " << missed - end << " ms after the work";
}

// The real program on a screen of its own: a signal that comes while the
// schedule's "Send n files now ?" waits in its own loop ends the run as
// closing the main window does, once the Build Web under it has ended, and
// no step of the closing runs under the box. The closing used to run inside
// the box's loop, and Build Web then went on over closed databases and a
// window already gone, now and then to a crash.
// Every step waits for what it needs, not for a time: the trace line of the
// window the step opens (or the top-level window), then a screen that holds
// still. A slow machine only waits longer.
class ProgramOnScreen : public ScreenPaint {
protected:
    ProgramOnScreen() {
        width_ = 1280;
        height_ = 900;
    }
    std::string Log() const { return Read(folder_ / "terva.txt"); }
    std::string Trace() const { return Read(folder_ / "home" / "TRACE.TXT"); }
    // Visible windows of the title: the program's own title is the main
    // window's and its boxes'.
    int Titled(const std::string& title = "Veldamo") const {
        const std::string ids = Output("xdotool search --onlyvisible --name '^" + title + "$'");
        return static_cast<int>(std::count(ids.begin(), ids.end(), '\n'));
    }
    // A line of the trace written after `from` that holds the parts in order.
    bool Traced(std::size_t from, std::initializer_list<std::string_view> parts) const {
        const std::string trace = Trace();
        if (trace.size() <= from) return false;
        std::istringstream lines(trace.substr(from));
        for (std::string line; std::getline(lines, line);) {
            std::size_t at = 0;
            bool all = true;
            for (std::string_view part : parts) {
                at = line.find(part, at);
                if (at == std::string::npos) {
                    all = false;
                    break;
                }
                at += part.size();
            }
            if (all) return true;
        }
        return false;
    }
    // Drawn: the screen holds still for half a second, but for a text
    // cursor's blink.
    bool Still(int limitMs) const {
        Screen last = Shot();
        auto since = Clock::now();
        return Until(limitMs, [&] {
            Screen now = Shot();
            if (now.Differs(last) > 64) {
                last = std::move(now);
                since = Clock::now();
                return false;
            }
            return Clock::now() - since >= std::chrono::milliseconds(500);
        });
    }
    // The window a step opens has told the trace it is up, and is drawn.
    bool Opened(std::size_t from, std::initializer_list<std::string_view> parts) const {
        return Until(90000, [&] { return Traced(from, parts); }) && Still(90000);
    }
    // The program has ended (else it is killed), with its status.
    bool Ended(pid_t program, int& status) {
        pid_t gone = 0;
        Until(90000, [&] { return (gone = waitpid(program, &status, WNOHANG)) == program; });
        if (gone != program) {
            kill(program, SIGKILL);
            waitpid(program, &status, 0);
        }
        std::erase(children_, program);
        return gone == program;
    }
    // The first start makes the demonstration season and, with /X, ends by
    // itself.
    void FirstStart() {
        const pid_t first = Start({TERVA_BINARY, "--home", (folder_ / "home").string(), "/X"}, "terva.txt");
        ASSERT_GT(first, 0);
        int status = 0;
        ASSERT_TRUE(Ended(first, status)) << "the first start did not end\n" << Log();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first start failed\n" << Log();
    }
};

TEST_F(ProgramOnScreen, ASignalUnderTheSendQuestionOfBuildWebEndsTheRunWithNothingLeftHalfDone) {
    const fs::path home = folder_ / "home";
    // The settings file the first start leaves takes the trace levels that
    // tell the runs below when each window is up and in what order the steps
    // ran.
    ASSERT_NO_FATAL_FAILURE(FirstStart());
    {
        std::string ini = Read(home / "TERVA2.INI");
        const std::size_t general = ini.find("[General]");
        ASSERT_NE(general, std::string::npos) << ini;
        ini.insert(ini.find('\n', general) + 1,
                   "GENERAL_TraceLog=9\nSEASONS_TraceLog=9\nSites_TraceLog=9\nSCHEDULE_TraceLog=9\n"
                   "Synchronise_TraceLog=9\n");
        std::ofstream(home / "TERVA2.INI", std::ios::binary | std::ios::trunc) << ini;
    }
    // The closing inside the box's loop showed in the trace of every run. Two
    // runs: one from the settings of a plain start, one from what a closing
    // after the signal saved.
    for (int run = 1; run <= 2; ++run) {
        fs::remove(folder_ / "terva.txt");
        const std::size_t start = Trace().size();
        const pid_t program = Start({TERVA_BINARY, "--home", home.string()}, "terva.txt");
        ASSERT_GT(program, 0);
        ASSERT_TRUE(Opened(start, {"\tMDIForm\t/Activate()"}) && Titled() >= 1)
            << "run " << run << ": the main window never showed\n"
            << Log();
        // The seasons window's Sites, the sites window's Schedule, the
        // schedule's Print and the output window's Build Web.
        std::size_t mark = Trace().size();
        Output("xdotool key alt+s");
        ASSERT_TRUE(Opened(mark, {"\tSites\tActivate"})) << "run " << run << ": the sites window never showed\n"
                                                         << Log();
        mark = Trace().size();
        Output("xdotool mousemove 759 119 click 1");
        ASSERT_TRUE(Opened(mark, {":FSchedule:EX:", "/Activate()"})) << "run " << run << ": the schedule never showed\n"
                                                                     << Log();
        Output("xdotool mousemove 283 837 click 1");
        ASSERT_TRUE(Until(90000, [&] { return Titled("Terva: Schedule Output") == 1; }) && Still(90000))
            << "run " << run << ": the output window never showed\n"
            << Log();
        Output("xdotool key alt+b");
        ASSERT_TRUE(Until(90000, [&] { return Titled() >= 2; }))
            << "run " << run << ": the send question never showed\n"
            << Log();
        kill(program, SIGTERM);
        int status = 0;
        ASSERT_TRUE(Ended(program, status)) << "run " << run << ": the program did not end\n" << Log();
        ASSERT_TRUE(WIFEXITED(status)) << "run " << run << ": ended by signal " << WTERMSIG(status) << "\n" << Log();
        EXPECT_EQ(WEXITSTATUS(status), 0) << "run " << run << "\n" << Log();
        // Nothing was reported on the way out, nor opened after the closing.
        EXPECT_EQ(Log().find("DatabaseOpen"), std::string::npos) << "run " << run << "\n" << Log();
        EXPECT_EQ(Log().find("ERROR"), std::string::npos) << "run " << run << "\n" << Log();
        const std::string ini = Read(home / "TERVA2.INI");
        for (const char* saved : {"[MDITerva]", "[GraphOptions]", "DisplayMode="})
            EXPECT_NE(ini.find(saved), std::string::npos) << "run " << run << " " << saved;
        // This run's trace: Build Web ended before the closing began.
        const std::string trace = Trace().substr(start);
        const std::size_t built = trace.find("/DoOutput()");
        const std::size_t closing = trace.find("QueryUnload()");
        EXPECT_NE(closing, std::string::npos) << "run " << run << "\n" << trace;
        EXPECT_LT(built, closing) << "run " << run << ": the closing ran under Build Web\n" << trace;
        if (HasFailure()) break;
    }
}

// Seasons > New three times over: the editor's showing waits on its box
// "Fill in the new season's name...", read for longer than a window just
// framed is watched, and the window manager frames the editor as it goes on
// the screen after it. Put away and opened again, it comes back where it
// was each time; it used to open a title bar higher at every opening, its
// inside put where its frame was to go.
TEST_F(ProgramOnScreen, TheSeasonEditorOpensForANewSeasonWhereItWasEachTime) {
    ASSERT_NO_FATAL_FAILURE(FirstStart());
    const pid_t program = Start({TERVA_BINARY, "--home", (folder_ / "home").string()}, "terva.txt");
    ASSERT_GT(program, 0);
    ASSERT_TRUE(Until(90000, [&] { return Titled() >= 1; }) && Still(90000)) << "the main window never showed\n"
                                                                             << Log();
    const std::string editor = "Terva: Edit Seasons";
    std::vector<std::string> places;
    for (int opening = 1; opening <= 3; ++opening) {
        // The Seasons menu's "New".
        Output("xdotool mousemove 155 27 click 1");
        ASSERT_TRUE(Still(20000));
        Output("xdotool mousemove 167 70 click 1");
        ASSERT_TRUE(Until(90000, [&] { return Titled() >= 2; }) && Still(90000))
            << "opening " << opening << ": the box never showed\n"
            << Log();
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        Output("xdotool key Return");
        ASSERT_TRUE(Until(90000, [&] { return Titled(editor) == 1; }) && Still(90000))
            << "opening " << opening << ": the editor never showed\n"
            << Log();
        // Under load the window system may not list the editor as visible
        // at the first asking: ask again for a while.
        std::string geometry;
        std::size_t at = std::string::npos;
        Until(20000, [&] {
            geometry = Output("xdotool search --onlyvisible --name '^" + editor + "$' getwindowgeometry");
            at = geometry.find("Position:");
            return at != std::string::npos;
        });
        ASSERT_NE(at, std::string::npos) << geometry;
        places.push_back(geometry.substr(at, geometry.find(" (", at) - at));
        // Cancel the new season, then close.
        Output("xdotool key Escape");
        ASSERT_TRUE(Still(20000));
        Output("xdotool key Escape");
        ASSERT_TRUE(Until(20000, [&] { return Titled(editor) == 0; })) << "opening " << opening << "\n" << Log();
    }
    EXPECT_EQ(places[1], places[0]);
    EXPECT_EQ(places[2], places[0]);
    kill(program, SIGTERM);
    int status = 0;
    EXPECT_TRUE(Ended(program, status)) << Log();
}

}  // namespace
