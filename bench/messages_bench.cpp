// E-mails and SMS messages: 200 e-mails to a local aiosmtpd server, a
// connection each, beside a bare libcurl SMTP loop; 200 HTML bodies styled
// from a style sheet beside the same page joined by hand; 100 SMS messages to
// the HTTP stub beside a bare libcurl POST loop. The servers are the tests'
// own (tests/peers), started here on 127.0.0.1 with a throw-away certificate.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/kernel/message_box.h"
#include "bench_support.h"
#include "comms/messages/send_email.h"
#include "comms/messages/sms.h"
#include "formulas/evaluate.h"
#include "runtime/settings/settings.h"

// Times mails, HTML bodies and SMS messages sent through the program's classes, each against a
// hand-written floor. StartProgramOnce sets up the program in a fresh folder, has ThePeers start
// the two servers and writes their ports into the settings that the sends depend on, so it must
// run before any of those classes is used. The sending benchmarks run one iteration and report
// successes in a "sent" counter, so a valid run shows 200 mails or 100 messages. POSIX leaves it
// to the program to declare environ, which Spawn hands on to its children.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Started with their output dropped.
pid_t Spawn(const std::vector<std::string>& args) {
    // The array borrows the characters of args, which outlive the call, and must end in a null
    // pointer. The cast is needed because posix_spawnp takes non-const pointers, though it doesn't
    // change the texts.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions apply in the child only; the benchmark's own output stays as it is.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // The error comes back as the return value, not through errno. A name without a slash, such as
    // openssl, is searched for in PATH. Failure is turned into pid 0, which the callers test for.
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? 0 : pid;
}

std::string WaitForFile(const fs::path& file) {
    // Polls 200 times at 50 ms, so it gives up after about ten seconds. A file that never appears
    // gives an empty text, not an error.
    for (int i = 0; i < 200 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Owns the two server processes and the folder with their certificate, mails and port files; the
// destructor stops the first and removes the second.
struct Peers {
    fs::path dir;
    std::vector<pid_t> pids;
    int smtpPort = 0;
    int httpPort = 0;

    Peers() {
        // The process id in the name keeps two runs at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("terva-bench-messages-" + std::to_string(::getpid()));
        fs::create_directories(dir / "mail");
        const std::string peers = std::string(TERVA_SOURCE_DIR) + "/tests/peers/";
        const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
        // The key is written without a passphrase (-nodes), so nothing waits for input. The
        // waitpid below matters: both servers are given these files and must not start before they
        // are complete.
        const pid_t openssl = Spawn({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                                     "/CN=127.0.0.1", "-keyout", key, "-out", cert});
        int status = 0;
        if (openssl) waitpid(openssl, &status, 0);
        std::ofstream(dir / "password") << "unused\n";
        // A failed start puts 0 in the list, which the destructor skips.
        pids.push_back(Spawn({"/usr/bin/python3", peers + "smtp_server.py", cert, key, "terva",
                              (dir / "password").string(), (dir / "mail").string(), (dir / "smtp_port").string()}));
        pids.push_back(Spawn({"/usr/bin/python3", peers + "http_stub.py", cert, key, (dir / "http_port").string()}));
        // The ports are read back from files named on the servers' command lines, so no fixed port
        // can clash. An empty text leaves the port at 0, and the sends then fail and show in the
        // counters.
        std::istringstream(WaitForFile(dir / "smtp_port")) >> smtpPort;
        std::istringstream(WaitForFile(dir / "http_port")) >> httpPort;
    }
    ~Peers() {
        for (pid_t pid : pids) {
            // kill with pid 0 would signal the benchmark's whole process group, so failed starts
            // are passed over.
            if (pid > 0) {
                kill(pid, SIGTERM);
                // Waiting reaps the child and makes sure it has ended before its folder is
                // removed.
                waitpid(pid, nullptr, 0);
            }
        }
        // The error_code form doesn't throw; an exception leaving a destructor would end the
        // process.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Peers& ThePeers() {
    // Built on first use and destroyed at normal exit, which is what stops the servers.
    static Peers peers;
    return peers;
}

// Boxes answered at once: a failed send shows in the counters, not on screen.
class SilentUi : public terva::IMessageUi {
public:
    int ShowMessage(std::string_view, int, std::string_view) override { return terva::vbOK; }
    int MousePointer() const override { return 0; }
    void SetMousePointer(int) override {}
};

void StartProgramOnce() {
    // A plain flag is enough because the benchmarks here run on a single thread.
    static bool started = false;
    if (started) return;
    started = true;
    const std::string home = terva::bench::FreshFolder();
    fs::create_directories(home + "/Shared");
    terva::ProgramContext& program = terva::StartProgram(home + "/");
    program.SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
    program.SetUi(std::make_unique<SilentUi>());
    // The servers must be up before the settings below, which hold their ports.
    const Peers& peers = ThePeers();
    terva::SaveSharedSetting("Web", "SMTPServer", terva::Variant("127.0.0.1"));
    terva::SaveSharedSetting("Web", "SMTPPort", terva::Variant(std::to_string(peers.smtpPort)));
    terva::SaveSharedSetting("Web", "EmailFrom", terva::Variant("bench@farm.test"));
    terva::SaveLocalSetting("Web", "SMSHostClickatell", terva::Variant("127.0.0.1:" + std::to_string(peers.httpPort)));
    // BM_FormatBodyFloor has these three texts written into its page; change them in both places
    // or the two pages no longer match.
    terva::VQ().AssignText("OWNER1", "North Farm");
    terva::VQ().AssignText("OWNER2", "Jo Park");
    terva::VQ().AssignText("OWNER3", "Ph 5555");
}

// Shared by the mails and the pages, so each pair handles the same text. It holds one line break,
// which the page floor turns into a single <br>.
const char* const kBody = "Irrigate 20 mm on the north block.\r\nSoil water is at 45% of the available water.";

void BM_SendMails(benchmark::State& state) {
    StartProgramOnce();
    int sent = 0;
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) {
            // A new object for each message, so nothing carries over from the previous one.
            terva::CSendEmail mail;
            mail.EmailTo = "Jo Park <jo@farm.test>";
            mail.EmailSubject = "Recommendation " + std::to_string(i);
            mail.EmailBody = kBody;
            sent += mail.Send() ? 1 : 0;
        }
    }
    state.counters["sent"] = sent;
}
// With the iteration count fixed at one, "sent" reads directly as a number out of 200; otherwise
// it would grow with the iterations the library chose.
BENCHMARK(BM_SendMails)->Unit(benchmark::kMillisecond)->Iterations(1);

// libcurl's read callback: user points to the text and the offset already sent. A 150-byte text
// read through a 100-byte buffer gives 100, then 50, then 0, and the 0 tells libcurl that the
// message is complete.
std::size_t ReadText(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* text = static_cast<std::pair<std::string, std::size_t>*>(user);
    const std::size_t n = std::min(size * count, text->first.size() - text->second);
    text->first.copy(buffer, n, text->second);
    text->second += n;
    return n;
}

void BM_SendMailsFloor(benchmark::State& state) {
    StartProgramOnce();
    const std::string url = "smtp://127.0.0.1:" + std::to_string(ThePeers().smtpPort);
    int sent = 0;
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) {
            // libcurl keeps only a pointer to this pair, so it must live until the transfer is
            // done. The offset starts at 0 for each mail.
            std::pair<std::string, std::size_t> text{
                "From: <bench@farm.test>\r\nTo: Jo Park <jo@farm.test>\r\nSubject: Recommendation\r\n\r\n" +
                    std::string(kBody) + "\r\n",
                0};
            // A new handle per mail means a new connection per mail; a reused handle would keep
            // its connection open and make the floor unfairly cheap.
            CURL* h = curl_easy_init();
            curl_slist* rcpt = curl_slist_append(nullptr, "<jo@farm.test>");
            curl_easy_setopt(h, CURLOPT_URL, url.c_str());
            curl_easy_setopt(h, CURLOPT_MAIL_FROM, "<bench@farm.test>");
            curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt);
            curl_easy_setopt(h, CURLOPT_READFUNCTION, ReadText);
            curl_easy_setopt(h, CURLOPT_READDATA, &text);
            curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
            sent += curl_easy_perform(h) == CURLE_OK ? 1 : 0;
            // The recipient list isn't copied by libcurl, so it is freed only after the transfer.
            curl_slist_free_all(rcpt);
            curl_easy_cleanup(h);
        }
    }
    state.counters["sent"] = sent;
}
BENCHMARK(BM_SendMailsFloor)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FormatBody(benchmark::State& state) {
    StartProgramOnce();
    const fs::path sheet = ThePeers().dir / "site.css";
    // The stream closes at the end of the statement, so the sheet is complete before the setting
    // below names it.
    std::ofstream(sheet) << "/* site */\r\ndiv.email {border: 0;}\r\ndiv.email p {margin: 1em;}\r\n"
                            ".left {color: #333;}\r\n.right {color: #666;}\r\ndiv.emailheader {font-size: 1.4em;}\r\n";
    terva::SaveSharedSetting("Export", "CSSFile", terva::Variant(sheet.string()));
    terva::SaveSharedSetting("Web", "UseCSSFile", terva::Variant("1"));
    terva::CSendEmail mail;
    mail.EmailHTML = 1;
    mail.EmailBody = kBody;
    std::size_t bytes = 0;
    // Settings written a moment ago are looked at on every read until their
    // change is sure to be seen; a run of mails reads settings saved long
    // before, so the bodies are timed once that has passed.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) bytes += mail.FormatBody().size();
    }
    // Settings are shared by the whole process, so the style sheet is switched off again for
    // whatever runs next.
    terva::SaveSharedSetting("Web", "UseCSSFile", terva::Variant("0"));
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_FormatBody)->Unit(benchmark::kMillisecond);

// The same page from fixed styles and texts.
void BM_FormatBodyFloor(benchmark::State& state) {
    const std::string styles[] = {"font-family: arial,sans-serif", "border: 0;margin: 0em; ", "margin: 1em;"};
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) {
            std::string body = kBody;
            // Searching from the start each time still ends, because the replacement contains no
            // line break of its own.
            for (auto at = body.find("\r\n"); at != std::string::npos; at = body.find("\r\n"))
                body.replace(at, 2, "<br>");
            std::string page = "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n <link rel=\"stylesheet\" href=\"x.css\">\r\n";
            page += "</head>\r\n<body style=\"" + styles[0] + "\" >\r\n <div style=\"" + styles[1] +
                    "\" class=\"email\">\r\n";
            page += "  <div class=\"header\">\r\n  \r\nNorth Farm\r\n  </div>\r\n";
            page += "   <p style=\"" + styles[2] + "\">" + body + "</p>\r\n";
            page +=
                "  <div class=\"footer\">\r\n  \r\n<span class=\"right\">Ph 5555</span>\r\n<span class=\"left\">Jo "
                "Park</span>\r\n  </div>\r\n</div> <!-- email -->\r\n</body>\r\n</html>";
            bytes += page.size();
        }
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_FormatBodyFloor)->Unit(benchmark::kMillisecond);

void BM_SendSms(benchmark::State& state) {
    StartProgramOnce();
    int sent = 0;
    for (auto _ : state) {
        // One object serves all 100 messages, unlike the mails, which get one each.
        terva::CSMS sms;
        sms.SMSProvider = terva::CSMS::Clickatell;
        sms.UserID = "farm";
        sms.Password = "pw";
        sms.API_ID = "key";
        sms.KeepSMSCopies = true;
        for (int i = 0; i < 100; ++i) sent += sms.SendSMS("0498765432", "Pump on") ? 1 : 0;
    }
    state.counters["sent"] = sent;
}
BENCHMARK(BM_SendSms)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SendSmsFloor(benchmark::State& state) {
    StartProgramOnce();
    const std::string url = "http://127.0.0.1:" + std::to_string(ThePeers().httpPort) + "/messages/http/send";
    int sent = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            std::string reply;
            CURL* h = curl_easy_init();
            curl_easy_setopt(h, CURLOPT_URL, url.c_str());
            // The fields are already encoded: the number starts with 61 in place of the leading 0
            // that BM_SendSms passes, and the space is %20. This option copies the text and makes
            // the request a POST.
            curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS,
                             "Accept=application%2Fjson&apiKey=key&to=61498765432&content=Pump%20on");
            // The plus turns the lambda into a plain function pointer, which the variadic
            // curl_easy_setopt needs. Returning anything but the byte count would abort the
            // transfer, and without a callback the reply would go to standard output.
            curl_easy_setopt(
                h, CURLOPT_WRITEFUNCTION, +[](char* d, std::size_t s, std::size_t n, void* u) {
                    static_cast<std::string*>(u)->append(d, s * n);
                    return s * n;
                });
            curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply);
            // Stays 0 when the transfer fails, so only a completed request answered with 202 is
            // counted.
            long status = 0;
            if (curl_easy_perform(h) == CURLE_OK) curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
            sent += status == 202 ? 1 : 0;
            curl_easy_cleanup(h);
        }
    }
    state.counters["sent"] = sent;
}
BENCHMARK(BM_SendSmsFloor)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
