// The logger upload on a port in memory and a test clock: wake-up, lines
// with checksums answered by ACK or NAK, the end of the run and its verdict.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "base/kernel/errors.h"
#include "intake/upload/communications.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "support/fake_serial_port.h"
#include "support/logger_simulator.h"
#include "support/test_program.h"

namespace terva {
namespace {

// Strings rather than characters, since they are compared with whole writes to the port.
const std::string kCR = "\r";
const std::string kACK = "\x06";
const std::string kNAK = "\x15";

// Keeps what the upload reports in the order it came, so a test can look for one status or check
// the last progress value.
class RecordingParent : public IUploadParent {
public:
    void Status(std::string_view text) override { statuses.emplace_back(text); }
    void ClearProcessStatus() override { ++clears; }
    void ProcessStatus(double completion) override { progress.push_back(completion); }
    std::vector<std::string> statuses;
    std::vector<double> progress;
    int clears = 0;
};

// A line logger: after the wake-up's nth byte it sends its first line, then
// one more line for each ACK or NAK, each 100 ms after the answer.
class ScriptedLogger {
public:
    // The hook holds a pointer to this object, so the logger must live as long as the upload can
    // write. A logger made later on the same port replaces the hook and starts its own count.
    ScriptedLogger(test::FakeSerialPort& port, std::vector<std::string> lines, int wakeBytes = 4)
        : port_(port), lines_(std::move(lines)), wakeBytes_(wakeBytes) {
        port_.onWrite = [this](const std::string& bytes) {
            if (!started_) {
                // Counts writes, which come one byte at a time: with the default of 4, the second
                // CR of p, p, CR, CR sets off the first line.
                if (++seen_ == wakeBytes_) {
                    started_ = true;
                    Next();
                }
                return;
            }
            // ACK and NAK both move on to the next entry. The script itself must therefore hold
            // the resent line after a bad one; nothing is repeated by itself.
            if (bytes == kACK || bytes == kNAK) Next();
        };
    }

private:
    void Next() {
        // Past the last entry the logger stays silent, and that silence is what lets the upload
        // count down and end.
        if (next_ >= lines_.size()) return;
        port_.Arrive(lines_[next_++] + kCR, 100);
    }
    test::FakeSerialPort& port_;
    std::vector<std::string> lines_;
    int wakeBytes_;
    int seen_ = 0;
    bool started_ = false;
    std::size_t next_ = 0;
};

std::string Sum(const std::string& body) { return test::LoggerSimulator::WithChecksum(body); }

// Runs the upload on a number that serves as the clock, shared by the port and Communications. The
// member order matters: clock comes before the port that is built on it, and comms_ comes last, so
// it is destroyed before the port it uses.
class UploadRunTest : public test::ProgramTest {
protected:
    void SetUp() override { program.SetNow(46000.5); }

    void UseModel(int model) {
        UploadSettings record;
        record.ChangeDRType(model);
    }
    // Built on first use, so a test can store a model or write a file beforehand. Later calls
    // return the same object, and tests with several runs rely on that to see what one run leaves
    // for the next. The idle callback looks at pump each time it is called, so pump may be set,
    // changed or cleared after this point.
    Communications& Comms() {
        if (!comms_)
            comms_ = std::make_unique<Communications>(
                port, [this] { return clock; },
                [this] {
                    if (pump) pump();
                });
        return *comms_;
    }
    bool Run() { return Comms().UploadLogger(parent); }
    std::string PostFile() { return test::ReadFile(Comms().PostFilePath()); }
    // Finds the nth write of these bytes, counting from 0. The count goes down on matches alone,
    // because && stops at a write that differs: for occurrence 1 the first match lowers it to 0
    // and the second is returned. Gives -1 when there is no such write.
    double SentAt(const std::string& bytes, int occurrence = 0) {
        for (const auto& s : port.sent)
            if (s.bytes == bytes && occurrence-- == 0) return s.atMs;
        return -1;
    }
    int Count(const std::string& bytes) {
        int n = 0;
        for (const auto& s : port.sent) n += s.bytes == bytes;
        return n;
    }

    double clock = 0;
    test::FakeSerialPort port{clock};
    RecordingParent parent;
    std::function<void()> pump;
    std::unique_ptr<Communications> comms_;
};

TEST_F(UploadRunTest, TheLineIndicatorsFollowTheLinesAtEachTick) {
    Comms().Activate();
    // A typed key is enough to open the port; no upload is running here.
    Comms().TerminalKey('a');
    ASSERT_TRUE(port.IsOpen());
    port.cts = true;
    port.dsr = true;
    // Outside a run the test moves the clock by hand. A changed line shows on its indicator once
    // the timers have run again.
    clock += 1000;
    Comms().RunDueTimers();
    EXPECT_EQ(Comms().Shown().leds[LedCts], LogicalColour(true));
    EXPECT_EQ(Comms().Shown().leds[LedDsr], LogicalColour(true));
    port.cts = false;
    clock += 1000;
    Comms().RunDueTimers();
    EXPECT_EQ(Comms().Shown().leds[LedCts], LogicalColour(false));
}

// The sum adds the character codes up to and including the comma before the checksum. For
// "12,3456," that is 353 for the text and 44 for the comma, 397 in all. The line is cut at that
// comma even when the sum is wrong, but stays whole when it has fewer than two commas. Sums too
// large for a number fail without an error, and a space before the sum does no harm. The long row
// totals 40037, above the 32767 a signed 16-bit integer can hold.
TEST(CheckCRCTest, ChecksumTableAndWhatIsLeftOfTheLine) {
    const std::string longBody = "1," + std::string(700, '9');  // totals beyond 16 bits
    struct Case {
        std::string line;
        bool passes;
        std::string left;
    } cases[] = {
        {"12,3456,397", true, "12,3456"},
        {"12,3456,398", false, "12,3456"},
        {"123456", false, "123456"},
        {",12", false, ",12"},
        {"1,2", false, "1,2"},
        {"12,3456,99999999999999999999", false, "12,3456"},
        {"12,3456,9e999", false, "12,3456"},
        {"12,3456, 397", true, "12,3456"},
        {Sum(longBody), true, longBody},
    };
    for (auto c : cases) {
        // CheckCRC shortens the string it is given, so it works on a copy and c.line stays whole
        // for the failure messages.
        std::string line = c.line;
        EXPECT_EQ(CheckCRC(line), c.passes) << c.line.substr(0, 20);
        EXPECT_EQ(line, c.left) << c.line.substr(0, 20);
    }
}

TEST_F(UploadRunTest, Model2WakesTheLoggerAcknowledgesEachLineAndSavesItStripped) {
    // The first field counts down the lines still to come, this one included, so the 3 of the
    // first line announces the whole dump. It is stripped from the saved text together with the
    // checksum.
    ScriptedLogger logger(port, {"3,220,1410,529", "2,221,1388,543", "1,222,1402,530"});
    ASSERT_TRUE(Run());
    // The wake-up: p, p, CR, CR a second apart.
    ASSERT_GE(port.sent.size(), 7u);
    EXPECT_EQ(port.sent[0].bytes, "p");
    EXPECT_EQ(port.sent[1].bytes, "p");
    EXPECT_EQ(port.sent[2].bytes, kCR);
    EXPECT_EQ(port.sent[3].bytes, kCR);
    // Exact comparison is possible because the times come from the test clock.
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(port.sent[i].atMs, 1000.0 * i);
    // Each ACK at least the interline delay after its line's CR (100 ms
    // after the answer before it).
    ASSERT_EQ(Count(kACK), 3);
    // The last wake-up byte goes out at 3000 and the first line arrives at 3100, so its ACK may
    // not come before 3300.
    EXPECT_GE(SentAt(kACK, 0) - (3000 + 100), 200);
    EXPECT_GE(SentAt(kACK, 1) - (SentAt(kACK, 0) + 100), 200);
    EXPECT_GE(SentAt(kACK, 2) - (SentAt(kACK, 1) + 100), 200);
    EXPECT_EQ(PostFile(), "220,1410\r\n221,1388\r\n222,1402\r\n");
    // The end: 2 to 3 seconds of silence after the last byte, or after the
    // wake-up when the short dump came inside it (the run's wait restarts
    // the count-down).
    const double last = std::max(port.sent.back().atMs, 4000.0);
    // With ACKs near 3300, 3600 and 3900 the dump is over before 4000, so 4000 is the later time
    // and the run should end between 6000 and 7010.
    EXPECT_GE(clock - last, 2000);
    EXPECT_LE(clock - last, 3010);
    EXPECT_EQ(Comms().QuitUpload(), QuitSilence);
    EXPECT_EQ(Comms().LinesIn(), 3);
    EXPECT_EQ(Comms().LinesExpected(), 3);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.settingsText, "300,N,8,1");
    EXPECT_EQ(port.handshaking, 0);
    // Progress went to the caller, ending complete; no success box for a caller.
    ASSERT_FALSE(parent.progress.empty());
    EXPECT_DOUBLE_EQ(parent.progress.back(), 1.0);
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(UploadRunTest, BadChecksumIsAnsweredByNakAfterTwoSecondsAndTheResentLineAccepted) {
    ScriptedLogger logger(port, {"3,220,1410,528", "3,220,1410,529", "2,221,1388,543", "1,222,1402,530"});
    ASSERT_TRUE(Run());
    ASSERT_EQ(Count(kNAK), 1);
    // The bad line is complete at 3100, so the NAK belongs between 5100 and 5120. The wait is ten
    // times the 200 ms before an ACK.
    const double nakAfterCr = SentAt(kNAK) - (3000 + 100);
    EXPECT_GE(nakAfterCr, 2000);
    EXPECT_LE(nakAfterCr, 2020);
    // One failure was counted on the way, as the "Retry= 1" status shows, and the lines accepted
    // after it cleared the count.
    EXPECT_EQ(Comms().ErrorCount(), 0);
    EXPECT_EQ(PostFile(), "220,1410\r\n221,1388\r\n222,1402\r\n");
    EXPECT_NE(std::find(parent.statuses.begin(), parent.statuses.end(), "Retry= 1"), parent.statuses.end());
}

TEST_F(UploadRunTest, SixBadLinesInARowEndTheUpload) {
    // Seven lines for six failures: the script must not run dry first, or silence would end the
    // run instead of the retry limit.
    ScriptedLogger logger(port, std::vector<std::string>(7, "3,220,1410,528"));
    EXPECT_FALSE(Run());
    // The first failure and five retries make six, and the sixth is still answered by a NAK before
    // the upload gives up.
    EXPECT_EQ(Count(kNAK), 6);
    EXPECT_EQ(Comms().QuitReason(), "5 retries");
    EXPECT_TRUE(program.Shown(GetLanguageText(14049) + "..."));
}

TEST_F(UploadRunTest, SilentLoggerEndsWithNoHeaderLine) {
    // No hook is set on the port, so the wake-up gets no answer at all.
    EXPECT_FALSE(Run());
    EXPECT_EQ(Comms().QuitReason(), "No header line");
    EXPECT_TRUE(program.Shown(GetLanguageText(14041) + "..."));
    EXPECT_EQ(PostFile(), "");
}

// This model is turned away before a port is opened or a post file named, so even the path stays
// empty.
TEST_F(UploadRunTest, ProfileProbeOpensNothingAndSaysNothing) {
    UseModel(LoggerProfileProbe);
    EXPECT_FALSE(Run());
    EXPECT_EQ(port.opens, 0);
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_EQ(Comms().PostFilePath(), "");
}

TEST_F(UploadRunTest, CancelMidDumpClosesThePostFileWithoutAMessage) {
    ScriptedLogger logger(port, {"3,220,1410,529", "2,221,1388,543", "1,222,1402,530"});
    // Answers for the message boxes are queued before the run, since the question comes up in the
    // middle of it.
    program.Messages().answers = {vbYes};
    bool asked = false;
    pump = [&] {
        // The idle callback runs many times while one line is in; asked keeps the question to a
        // single time.
        if (!asked && Comms().LinesIn() == 1) {
            asked = true;
            Comms().Cancel();
        }
    };
    EXPECT_FALSE(Run());
    EXPECT_EQ(Comms().QuitUpload(), QuitUserCancel);
    ASSERT_EQ(program.Messages().shown.size(), 1u);  // the question only
    EXPECT_TRUE(program.Shown("Cancel the upload"));
    // The line accepted before the cancel stays saved.
    EXPECT_EQ(PostFile(), "220,1410\r\n");
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(UploadRunTest, CommandFileIsSentCharacterByCharacterAndRawBytesAreKept) {
    UseModel(LoggerCNC);
    program.WriteFile("cnc_commands.txt", "p\\r\\e\\\\\\N\r\n");
    // Each byte is answered by itself in angle brackets, with CR LF, 10 ms later. The saved file
    // thus shows the order of the commands, and any line handling would show up as changed bytes.
    port.onWrite = [&](const std::string& bytes) { port.Arrive("<" + bytes + ">\r\n", 10); };
    EXPECT_TRUE(Run());
    ASSERT_EQ(port.sent.size(), 5u);
    const std::string expected[] = {"p", "\r", "\x1b", "\\", "N"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(port.sent[i].bytes, expected[i]);
        EXPECT_DOUBLE_EQ(port.sent[i].atMs, 50.0 * i);
    }
    EXPECT_EQ(PostFile(), "<p>\r\n<\r>\r\n<\x1b>\r\n<\\>\r\n<N>\r\n");
    // Five answers of five bytes each make 25, none of them dropped or added on the way to the
    // file.
    EXPECT_EQ(Comms().RawCount(), static_cast<long>(PostFile().size()));
    const std::string trace = test::ReadFile(program.Home() + "cnc_trace.txt");
    // Searching backwards from position 0 can match at the very start alone, so this checks how
    // the trace begins.
    EXPECT_EQ(trace.rfind("commands sent at: ", 0), 0u);
    EXPECT_NE(trace.find("\r\npause:0\r\n"), std::string::npos);
}

// The failure costs one message box, and the post file exists although no byte was received.
TEST_F(UploadRunTest, PortThatCannotOpenIsToldAndTheEmptyPostFileStays) {
    port.failOpen = "No such file or directory";
    EXPECT_FALSE(Run());
    EXPECT_TRUE(program.Shown("Open communications port= 1 :error=No such file or directory"));
    EXPECT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_TRUE(test::ReadFile(Comms().PostFilePath()).empty());
    EXPECT_TRUE(std::filesystem::exists(Comms().PostFilePath()));
}

TEST_F(UploadRunTest, VerdictFollowsTheLineCountsAndTheChecksumChoice) {
    struct Case {
        bool crc;
        std::vector<std::string> lines;
        bool ok;
        std::string message;
    };
    // A lone line numbered 1 fails either way, but with its own message for each checksum choice.
    // With checksums, 3 announced and 2 received fails and both numbers are told. Without them the
    // announced count is not held against the dump: 5 announced and 2 received still passes.
    const Case cases[] = {
        {true, {"1,220,1410,527"}, false, GetLanguageText(14044) + "..."},
        {false, {"1,220,1410"}, false, GetLanguageText(14045) + "..."},
        {true,
         {"3,220,1410,529", "2,221,1388,543"},
         false,
         GetLanguageText(14046) + " 3\r\n" + GetLanguageText(14047) + " 2..."},
        {false, {"5,220,1410", "4,221,1388"}, true, ""},
    };
    for (const Case& c : cases) {
        // Comms() is built in the first pass and kept, so each later run has to pick up the
        // changed choice from the stored settings.
        UploadSettings record;
        record.Load();
        record.crcCheck = c.crc;
        record.Save();
        program.Messages().shown.clear();
        port.sent.clear();
        // Declared outside the if so that the logger lives until after Run; its hook would
        // otherwise point to a destroyed object.
        std::unique_ptr<ScriptedLogger> logger;
        if (c.crc) {
            logger = std::make_unique<ScriptedLogger>(port, c.lines);
        } else {
            // Without checksums the logger does not wait for answers.
            port.onWrite = [&, sent = 0](const std::string&) mutable {
                // The counter belongs to the lambda and starts again at 0 for each case. The
                // fourth write ends the wake-up and releases the whole dump at once.
                if (++sent == 4)
                    for (const auto& l : c.lines) port.Arrive(l + kCR, 50);
            };
        }
        EXPECT_EQ(Run(), c.ok) << c.lines[0];
        EXPECT_EQ(Comms().LinesIn(), static_cast<int>(c.lines.size()));
        if (c.message.empty())
            EXPECT_TRUE(program.Messages().shown.empty());
        else
            EXPECT_TRUE(program.Shown(c.message)) << c.message;
    }
}

TEST_F(UploadRunTest, Model1DropsTheFirstFieldOfItsFirstLineOnly) {
    UseModel(LoggerOriginal);
    // Both checksums are right and both are removed, but the 2 at the front of the second line
    // stays. What the run returns does not matter here.
    ScriptedLogger logger(port, {"2,220,1410,528", "2,221,1388,543"});
    Run();
    EXPECT_EQ(PostFile(), "220,1410\r\n2,221,1388\r\n");
}

TEST_F(UploadRunTest, ReceivedOddLinesNeverWedgeTheRun) {
    UseModel(LoggerWaterman);  // lines, no checksum, first field stripped
    program.WriteFile("cnc_commands.txt", "x\r\n");
    // The control characters 0x01 and ESC are dropped while 0x7F is kept. Lines ended by LF alone
    // save nothing. Of 6000 digits 4094 are left, which with the stripped "1," makes 4096
    // characters. The literals are split after the escapes because b and c are hexadecimal digits
    // and would be read as part of them.
    struct Case {
        std::string dump;
        std::string saved;
    } cases[] = {
        {"1," + std::string(400, '7') + "\r", std::string(400, '7') + "\r\n"},
        {"1,a\x01"
         "b\x1b"
         "c\x7f\r",
         "ab"
         "c\x7f\r\n"},
        {"1,a\nb\n2,c\n", ""},
        {"1," + std::string(6000, '5') + "\r", std::string(4094, '5') + "\r\n"},
    };
    int run = 0;
    for (const Case& c : cases) {
        port.onWrite = [&](const std::string&) { port.Arrive(c.dump, 10); };
        // The result is left open, since some dumps hold no usable line. What counts is that the
        // call returns and the upload is no longer marked as running.
        Comms().UploadLogger(parent);
        EXPECT_FALSE(Comms().Uploading());
        EXPECT_EQ(PostFile(), c.saved) << "case " << run;
        ++run;
    }
}

// The logger was told a line arrived (ACK): the line is kept even when its
// print copy cannot be written.
class FailingPrintCopy : public Communications {
public:
    using Communications::Communications;

protected:
    // Makes each write of the print copy fail, while the rest of the upload runs unchanged.
    bool WritePrintCopy(std::string_view) override { return false; }
};

TEST_F(UploadRunTest, AcknowledgedLineIsSavedWhenThePrintCopyFails) {
    UploadSettings record;
    record.Load();
    record.printAsWell = true;
    record.Save();
    ScriptedLogger logger(port, {"3,220,1410,529", "2,221,1388,543", "1,222,1402,530"});
    // Its own object in place of Comms(), on the fixture's port and clock.
    FailingPrintCopy comms(port, [this] { return clock; });
    std::vector<std::string> printed;
    comms.printLines = [&](const std::vector<std::string>& lines) {
        printed = lines;
        return true;
    };
    // A failed print copy does not turn a complete dump into a failed one.
    EXPECT_TRUE(comms.UploadLogger(parent));
    EXPECT_EQ(test::ReadFile(comms.PostFilePath()), "220,1410\r\n221,1388\r\n222,1402\r\n");
    // One report for the print copy, not one per line.
    int reports = 0;
    // Each comparison adds 0 or 1. Three lines failed to be copied, so a report for each would
    // give 3.
    for (const auto& m : program.Messages().shown) reports += m.text.find("print copy") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

TEST_F(UploadRunTest, PrintCopyHoldsTheAcceptedLinesAndIsPrinted) {
    UploadSettings record;
    record.Load();
    record.printAsWell = true;
    record.Save();
    ScriptedLogger logger(port, {"3,220,1410,529", "2,221,1388,543", "1,222,1402,530"});
    std::vector<std::string> printed;
    // Receives the accepted lines at the end of the run, as they were saved: no line number, no
    // checksum, no line ending.
    Comms().printLines = [&](const std::vector<std::string>& lines) {
        printed = lines;
        return true;
    };
    EXPECT_TRUE(Run());
    EXPECT_EQ(printed, (std::vector<std::string>{"220,1410", "221,1388", "222,1402"}));
    EXPECT_EQ(Comms().PrintCopyPath().substr(Comms().PrintCopyPath().size() - 4), ".TMP");
    EXPECT_EQ(Comms().PrintCopyPath().rfind(program.Home(), 0), 0u);
    // The copy is still on disk after it was handed over for printing.
    EXPECT_TRUE(std::filesystem::exists(Comms().PrintCopyPath()));
}

TEST_F(UploadRunTest, NewRunStartsWithNoFailuresOfTheLastOne) {
    // First run: five failures, then the logger falls silent.
    {
        ScriptedLogger logger(port, std::vector<std::string>(5, "3,220,1410,528"));
        EXPECT_FALSE(Run());
        // Five is the highest count that does not end the upload; silence ended this run instead.
        EXPECT_EQ(Comms().ErrorCount(), 5);
    }
    // Count looks through every write on the port, so those of the first run must go before the
    // NAKs of the second are counted.
    port.sent.clear();
    // If the five failures carried over, the bad first line here would be the sixth and end the
    // upload. Starting from zero it costs one NAK.
    ScriptedLogger logger(port, {"3,220,1410,528", "3,220,1410,529", "2,221,1388,543", "1,222,1402,530"});
    EXPECT_TRUE(Run());
    EXPECT_EQ(Count(kNAK), 1);
    EXPECT_EQ(PostFile(), "220,1410\r\n221,1388\r\n222,1402\r\n");
}

TEST_F(UploadRunTest, NewRunStartsWithoutTheHalfLineTheLastOneLeft) {
    {
        // The logger stops in the middle of a line.
        ScriptedLogger logger(port, {"2,221,1388,543"});
        bool cut = false;
        pump = [&] {
            // Waits for the ACK of the only scripted line, then sends eight characters without a
            // CR, once.
            if (!cut && Count(kACK) == 1) {
                cut = true;
                port.Arrive("1,222,14", 10);
            }
        };
        EXPECT_FALSE(Run());
        // The half line is still in the buffer after the run, so clearing it is up to the start of
        // the next one.
        EXPECT_EQ(Comms().LineBuffer(), "1,222,14");
        // The callback refers to cut, which goes out of scope with this block.
        pump = nullptr;
    }
    port.sent.clear();
    ScriptedLogger logger(port, {"3,220,1410,529", "2,221,1388,543", "1,222,1402,530"});
    EXPECT_TRUE(Run());
    // Had the half line stayed, the first line would read "1,222,143,220,1410,529", fail its
    // checksum and draw a NAK.
    EXPECT_EQ(Count(kNAK), 0);
    EXPECT_EQ(PostFile(), "220,1410\r\n221,1388\r\n222,1402\r\n");
}

TEST_F(UploadRunTest, FailingStepStillClosesThePortAndThePostFile) {
    // The error is raised inside the write of the first wake-up byte. The upload must catch it,
    // show its text and still go through its closing steps.
    port.onWrite = [](const std::string&) { Raise(vberr::DeviceIO, "line dropped"); };
    EXPECT_FALSE(Run());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(Comms().Uploading());
    EXPECT_TRUE(program.Shown("line dropped"));
    // The post file is closed: the next run can name and write a new one.
    port.onWrite = nullptr;
    ScriptedLogger logger(port, {"3,220,1410,529", "2,221,1388,543", "1,222,1402,530"});
    EXPECT_TRUE(Run());
}

TEST_F(UploadRunTest, ClosingDuringAnUploadAsksToStopAndClosesAfterwards) {
    ScriptedLogger logger(port, {"3,220,1410,529", "2,221,1388,543", "1,222,1402,530"});
    program.Messages().answers = {vbYes};
    // Starts as true so that the false checked below proves QueryClose was called and refused.
    bool closed = true;
    pump = [&] {
        // CloseWanted is set by the first request and keeps the callback from asking again on
        // later rounds.
        if (Comms().LinesIn() == 1 && !Comms().CloseWanted() && Comms().Uploading()) closed = Comms().QueryClose();
    };
    EXPECT_FALSE(Run());
    EXPECT_FALSE(closed);
    EXPECT_TRUE(Comms().CloseWanted());
    EXPECT_EQ(Comms().QuitUpload(), QuitUserCancel);
    // With the run over, the same question is answered with yes at once.
    EXPECT_TRUE(Comms().QueryClose());
}

TEST_F(UploadRunTest, PortErrorAnsweredCancelClosesThePortAndSilenceEndsTheRun) {
    ScriptedLogger logger(port, {"3,220,1410,529", "2,221,1388,543", "1,222,1402,530"});
    // Cancel in this box closes the port but does not stop the run itself. No more bytes can come,
    // so the count-down ends it, and the reason is silence rather than a cancel by the user.
    program.Messages().answers = {vbCancel};
    bool raised = false;
    pump = [&] {
        if (!raised && Comms().LinesIn() == 1) {
            raised = true;
            port.RaiseEvent(SerialParityError);
        }
    };
    EXPECT_FALSE(Run());
    EXPECT_TRUE(program.Shown("Parity error"));
    EXPECT_EQ(program.Messages().shown[0].title, "Cancel to quit, OK to ignore");
    EXPECT_EQ(Comms().QuitUpload(), QuitSilence);
    EXPECT_FALSE(port.IsOpen());
}

// The upload's statuses and the port's boxes are in the words of the
// language file.
TEST_F(UploadRunTest, TheStatusesAndPortBoxesReadTheLanguageFile) {
    // After a header line each record holds a text number, a second field and the text, parted by
    // ~. The numbers given cover the texts checked below.
    program.WriteFile("ENG.LNG",
                      "header~\r\n14051~0~Reveil de la sonde\r\n14061~0~Erreur de parite\r\n"
                      "14064~0~Annuler pour quitter, OK pour ignorer\r\n14067~0~Port de communication=\r\n"
                      "14068~0~erreur=\r\n");
    ScriptedLogger logger(port, {"3,220,1410,529", "2,221,1388,543", "1,222,1402,530"});
    program.Messages().answers = {vbCancel};
    bool raised = false;
    pump = [&] {
        if (!raised && Comms().LinesIn() == 1) {
            raised = true;
            port.RaiseEvent(SerialParityError);
        }
    };
    EXPECT_FALSE(Run());
    EXPECT_NE(std::find(parent.statuses.begin(), parent.statuses.end(), "Reveil de la sonde"), parent.statuses.end());
    ASSERT_FALSE(program.Messages().shown.empty());
    EXPECT_EQ(program.Messages().shown[0].text, "Erreur de parite");
    EXPECT_EQ(program.Messages().shown[0].title, "Annuler pour quitter, OK pour ignorer");

    // The second run reuses the same objects with a port that will not open. Its box joins text
    // 14067, the port number, text 14068 and the port's own error.
    port.failOpen = "No such file or directory";
    program.Messages().shown.clear();
    EXPECT_FALSE(Run());
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Port de communication= 1 :erreur=No such file or directory");
}

TEST_F(UploadRunTest, TerminalKeysOpenThePortThenGoOutAsTyped) {
    Comms().Load();
    EXPECT_TRUE(Comms().Shown().defaultButtons);
    EXPECT_TRUE(Comms().TerminalKey('a'));
    EXPECT_EQ(port.opens, 1);
    EXPECT_FALSE(Comms().Shown().defaultButtons);  // Enter no longer uploads
    Comms().TerminalKey('\r');
    // The key that opened the port is sent as well, not used up by the opening.
    EXPECT_EQ(port.Written(), "a\r");
    EXPECT_EQ(Comms().Shown().portBack, 0x808000u);

    Comms().echo = false;
    // With echo on the key returned true; with it off the result turns to false.
    EXPECT_FALSE(Comms().TerminalKey('b'));
}

TEST_F(UploadRunTest, TerminalKeyWithAPortThatWillNotOpenStaysAndSendsNothing) {
    port.failOpen = "busy";
    // The key still returns true, but it is not kept for later: nothing is written and the
    // terminal does not become active.
    EXPECT_TRUE(Comms().TerminalKey('a'));
    EXPECT_TRUE(port.sent.empty());
    EXPECT_FALSE(Comms().TerminalActive());
}

TEST_F(UploadRunTest, CommunicationTraceStartsEachOpeningWithAHeader) {
    Comms().commsTrace = true;
    Comms().ShowCommsTrace("first");
    // Closing makes the next ShowCommsTrace open the file again, which is what writes a second
    // header.
    Comms().CloseCommsTrace();
    Comms().ShowCommsTrace("second");
    Comms().CloseCommsTrace();
    const std::string trace = test::ReadFile(Communications::CommsTracePath());
    EXPECT_EQ(trace.rfind(std::string(57, '=') + "\r\nCommunication trace on ", 0), 0u);
    EXPECT_NE(trace.find("\r\nLogger type: "), std::string::npos);
    // A new rule of 57 signs directly after the first text shows that the second opening adds to
    // the file and does not replace it.
    EXPECT_NE(trace.find(": first\r\n" + std::string(57, '=')), std::string::npos);
}

// The length is looked at before the new text is added. The area can therefore stand at 512
// characters, and the next addition empties it first, leaving just "y".
TEST_F(UploadRunTest, TerminalAreaEmptiesWhenItReaches512Characters) {
    Comms().Load();
    for (int i = 0; i < 511; ++i) Comms().AddTerminalText("x");
    EXPECT_EQ(Comms().Shown().terminal.size(), 511u);
    Comms().AddTerminalText("x");
    EXPECT_EQ(Comms().Shown().terminal.size(), 512u);
    Comms().AddTerminalText("y");
    EXPECT_EQ(Comms().Shown().terminal, "y");
}

}  // namespace
}  // namespace terva
