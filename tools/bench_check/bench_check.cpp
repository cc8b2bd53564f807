// Holds the benchmarks to their goals: reads the table of goals and the
// results of one run of every benchmark (Google Benchmark's JSON, one file a
// program, medians of repetitions), prints each benchmark beside its floor
// with the ratio and the goal, and ends with 1 when one is over its goal or
// missing. With --markdown it writes the same table as Markdown, with --page
// it puts that table into a page between its markers.
//
//   bench_check GOALS RESULTS_FOLDER [--load TEXT] [--markdown FILE] [--page FILE]
//               [--only PROGRAM,...] [--over FILE] [--again FOLDER]
//
// --only judges the goals of those programs alone (a run of some of them).
// --over writes "program<TAB>benchmark" for each benchmark of a line over its
// goal on its figures (not one missing or failed), for running them again.
// --again judges such a line a second time on that folder's results: a
// moment's load on the host slows one side of a line, a slower path slows
// it in both runs. A line met on its second run is shown with both figures.
//
// A line of goals: What | program:benchmark | program:floor or - | goal
// where program is the benchmark program's name without "bench_" and
// "_bench", and goal is one or more of
//   3x        CPU time at most 3 times the floor's, measured in the same run
//   2x/size   the same per unit of size: the last "/N" of each name
//   250ms     CPU time at most that (ns, us, ms or s)
//   name<=N   the benchmark's counter of that name at most N
//   -         no goal: the figures are shown only
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Result {
    double cpuNs = 0;
    std::map<std::string, double> counters;
    std::string error;
};

struct Goal {
    std::string what, bench, floor, goal;
    int line = 0;
};

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::vector<std::string> Split(const std::string& s, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, by)) parts.push_back(Trim(part));
    if (!s.empty() && s.back() == by) parts.emplace_back();
    return parts;
}

double ToNs(double value, const std::string& unit) {
    if (unit == "s") return value * 1e9;
    if (unit == "ms") return value * 1e6;
    if (unit == "us") return value * 1e3;
    return value;
}

std::optional<double> Number(const std::string& text) {
    if (text.empty()) return std::nullopt;
    try {
        std::size_t used = 0;
        const double v = std::stod(text, &used);
        if (used != text.size()) return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

// One benchmark of the library's JSON output: its keys with their values,
// texts unquoted, numbers and true/false as written.
using Fields = std::map<std::string, std::string>;

// The flat objects of the "benchmarks" array (the library writes no
// nesting there). False when the text is not such a file.
bool BenchmarkObjects(const std::string& text, std::vector<Fields>& objects) {
    std::size_t i = text.find("\"benchmarks\"");
    if (i == std::string::npos) return false;
    i = text.find('[', i);
    if (i == std::string::npos) return false;
    auto skip = [&] {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    };
    auto quoted = [&](std::string& out) {
        out.clear();
        if (i >= text.size() || text[i] != '"') return false;
        for (++i; i < text.size() && text[i] != '"'; ++i) {
            if (text[i] == '\\' && i + 1 < text.size()) ++i;
            out += text[i];
        }
        if (i >= text.size()) return false;
        ++i;
        return true;
    };
    ++i;
    for (;;) {
        skip();
        if (i >= text.size()) return false;
        if (text[i] == ']') return true;
        if (text[i] == ',') {
            ++i;
            continue;
        }
        if (text[i] != '{') return false;
        ++i;
        Fields fields;
        for (;;) {
            skip();
            if (i < text.size() && text[i] == ',') {
                ++i;
                continue;
            }
            if (i < text.size() && text[i] == '}') {
                ++i;
                break;
            }
            std::string key, value;
            if (!quoted(key)) return false;
            skip();
            if (i >= text.size() || text[i] != ':') return false;
            ++i;
            skip();
            if (i < text.size() && text[i] == '"') {
                if (!quoted(value)) return false;
            } else {
                while (i < text.size() && text[i] != ',' && text[i] != '}' &&
                       !std::isspace(static_cast<unsigned char>(text[i])))
                    value += text[i++];
            }
            fields[key] = value;
        }
        objects.push_back(std::move(fields));
    }
}

// "bench_update_summary_bench.json" -> "update_summary".
std::string ProgramName(const fs::path& file) {
    std::string name = file.stem().string();
    if (name.rfind("bench_", 0) == 0) name = name.substr(6);
    if (name.size() > 6 && name.compare(name.size() - 6, 6, "_bench") == 0) name.resize(name.size() - 6);
    return name;
}

// Medians when the run had repetitions, else the single figures.
bool ReadResults(const fs::path& folder, std::map<std::string, Result>& results, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = folder.string() + " is not a folder";
        return false;
    }
    std::map<std::string, Result> single;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        const std::string program = ProgramName(entry.path());
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // A program that failed may leave a file cut short: what it holds
        // is read, the benchmarks missing are reported as missing.
        std::vector<Fields> objects;
        BenchmarkObjects(text.str(), objects);
        for (Fields& b : objects) {
            if (b["name"].empty()) continue;
            const std::string name = b["run_name"].empty() ? b["name"] : b["run_name"];
            const std::string aggregate = b["run_type"] == "aggregate" ? b["aggregate_name"] : "";
            if (!aggregate.empty() && aggregate != "median") continue;
            Result r;
            if (const auto cpu = Number(b["cpu_time"])) r.cpuNs = ToNs(*cpu, b["time_unit"]);
            if (b["error_occurred"] == "true" || !b["error_message"].empty())
                r.error = b["error_message"].empty() ? "error" : b["error_message"];
            static const char* const kFixed[] = {"family_index",    "per_family_instance_index",
                                                 "repetitions",     "repetition_index",
                                                 "threads",         "iterations",
                                                 "real_time",       "cpu_time",
                                                 "bytes_per_second"};
            for (const auto& [key, value] : b) {
                if (std::find(std::begin(kFixed), std::end(kFixed), key) != std::end(kFixed)) continue;
                if (const auto v = Number(value)) r.counters[key] = *v;
            }
            (aggregate.empty() ? single : results)[program + ":" + name] = r;
        }
    }
    for (auto& [name, r] : single) results.emplace(name, r);
    return true;
}

bool ReadGoals(const std::string& file, std::vector<Goal>& goals, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string t = Trim(line);
        if (t.empty() || t.front() == '#') continue;
        const std::vector<std::string> f = Split(t, '|');
        if (f.size() != 4 || f[1].find(':') == std::string::npos || f[3].empty()) {
            error = file + ":" + std::to_string(number) + ": want What | program:benchmark | program:floor or - | goal";
            return false;
        }
        goals.push_back({f[0], f[1], f[2], f[3], number});
    }
    return true;
}

std::string TimeText(double ns) {
    char buffer[64];
    const auto print = [&](double v, const char* unit) {
        std::snprintf(buffer, sizeof buffer, v >= 100 ? "%.0f %s" : v >= 10 ? "%.1f %s" : "%.2f %s", v, unit);
    };
    if (ns >= 1e9)
        print(ns / 1e9, "s");
    else if (ns >= 1e6)
        print(ns / 1e6, "ms");
    else if (ns >= 1e3)
        print(ns / 1e3, "µs");
    else
        print(ns, "ns");
    return buffer;
}

std::string RatioText(double r) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, r >= 100 ? "%.0f×" : r >= 10 ? "%.1f×" : "%.2f×", r);
    return buffer;
}

// The last "/N" of a benchmark name.
std::optional<double> SizeOf(const std::string& name) {
    const auto slash = name.rfind('/');
    if (slash == std::string::npos) return std::nullopt;
    return Number(name.substr(slash + 1));
}

std::optional<double> TimeGoal(const std::string& text) {
    for (const auto& [unit, factor] : {std::pair{"ns", 1.0}, {"us", 1e3}, {"ms", 1e6}, {"s", 1e9}}) {
        const std::string u = unit;
        if (text.size() > u.size() && text.compare(text.size() - u.size(), u.size(), u) == 0) {
            if (const auto v = Number(text.substr(0, text.size() - u.size()))) return *v * factor;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

struct Row {
    std::string what, ours, floor, ratio, goal, verdict;
    bool failed = false;
    // Failed for want of a result or on a bad goal, not on its figures.
    bool broken = false;
    // The figures of the first run, for a line met on its second.
    std::string first;
};

Row Judge(const Goal& goal, const std::map<std::string, Result>& results) {
    Row row;
    row.what = goal.what;
    row.ours = row.floor = row.ratio = "—";
    row.goal = goal.goal;
    row.verdict = "ok";
    const auto fail = [&row](const std::string& why, bool broken = true) {
        row.failed = true;
        row.broken = row.broken || broken;
        row.verdict = row.verdict == "ok" ? why : row.verdict + "; " + why;
    };
    const auto ours = results.find(goal.bench);
    if (ours == results.end()) {
        fail("no result for " + goal.bench);
        return row;
    }
    if (!ours->second.error.empty()) fail(goal.bench + ": " + ours->second.error);
    row.ours = TimeText(ours->second.cpuNs);
    const Result* floor = nullptr;
    if (goal.floor != "-") {
        const auto found = results.find(goal.floor);
        if (found == results.end()) {
            fail("no result for " + goal.floor);
        } else {
            floor = &found->second;
            row.floor = TimeText(floor->cpuNs);
            if (floor->cpuNs > 0) row.ratio = RatioText(ours->second.cpuNs / floor->cpuNs);
        }
    }
    for (const std::string& g : Split(goal.goal, ' ')) {
        if (g.empty() || g == "-") continue;
        if (const auto le = g.find("<="); le != std::string::npos) {
            const std::string counter = g.substr(0, le);
            const auto limit = Number(g.substr(le + 2));
            const auto value = ours->second.counters.find(counter);
            if (!limit) {
                fail("bad goal " + g);
            } else if (value == ours->second.counters.end()) {
                fail("no counter " + counter);
            } else {
                char text[96];
                std::snprintf(text, sizeof text, "%s=%g", counter.c_str(), value->second);
                row.ours += std::string(", ") + text;
                if (value->second > *limit) fail(std::string(text) + " over " + g, false);
            }
        } else if (g.size() > 6 && g.compare(g.size() - 6, 6, "x/size") == 0) {
            const auto limit = Number(g.substr(0, g.size() - 6));
            const auto a = SizeOf(goal.bench), b = SizeOf(goal.floor);
            if (!limit || !a || !b || !floor || *a <= 0 || *b <= 0 || floor->cpuNs <= 0) {
                fail("cannot judge " + g);
                continue;
            }
            const double perSize = (ours->second.cpuNs / *a) / (floor->cpuNs / *b);
            row.ratio = RatioText(ours->second.cpuNs / floor->cpuNs) + " (" + RatioText(perSize) + " per unit)";
            if (perSize > *limit) fail(RatioText(perSize) + " per unit over " + g, false);
        } else if (g.back() == 'x') {
            const auto limit = Number(g.substr(0, g.size() - 1));
            if (!limit || !floor || floor->cpuNs <= 0) {
                fail("cannot judge " + g);
                continue;
            }
            const double ratio = ours->second.cpuNs / floor->cpuNs;
            if (ratio > *limit) fail(RatioText(ratio) + " over " + g, false);
        } else if (const auto limit = TimeGoal(g)) {
            if (ours->second.cpuNs > *limit) fail(TimeText(ours->second.cpuNs) + " over " + g, false);
        } else {
            fail("bad goal " + g);
        }
    }
    return row;
}

// The line judged again on a second run of its benchmarks: met there, it
// is shown with the second run's figures and the first's ratio.
Row JudgeAgain(const Goal& goal, Row first, const std::map<std::string, Result>& again) {
    if (!first.failed || first.broken || again.empty()) return first;
    Row second = Judge(goal, again);
    if (second.broken) return first;
    if (second.failed) {
        first.verdict = "over in two runs: " + first.verdict + "; then " + second.verdict;
        return first;
    }
    second.first = first.ratio != "—" ? first.ratio : first.ours;
    second.verdict = "ok on a second run (first: " + first.verdict + ")";
    return second;
}

std::string Cell(std::string text) {
    for (char& c : text)
        if (c == '|') c = '/';
    return text;
}

std::string Markdown(const std::vector<Row>& rows, const std::string& load) {
    char date[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%e %b %Y", std::localtime(&now));
    std::string out = "Figures of " + Trim(date) + " (Release, CPU time, medians of repetitions" +
                      (load.empty() ? std::string() : ", machine load " + load) +
                      "), made by `scripts/bench --check`:\n\n"
                      "| What | Ours | Floor | Ratio | Goal |\n|---|---|---|---|---|\n";
    for (const Row& r : rows) {
        out += "| " + Cell(r.what) + " | " + Cell(r.ours) + " | " + Cell(r.floor) + " | " + Cell(r.ratio) + " | " +
               Cell(r.goal) + (r.failed ? " (**over**)" : "") +
               (r.first.empty() ? "" : " (met on a second run; first " + Cell(r.first) + ")") + " |\n";
    }
    return out;
}

// Replaces what stands between the page's two markers.
bool PutIntoPage(const std::string& file, const std::string& table, std::string& error) {
    static const std::string kBegin = "<!-- benchmark table: made by scripts/bench --check -->";
    static const std::string kEnd = "<!-- end of benchmark table -->";
    std::ifstream in(file, std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    std::string text = whole.str();
    const auto begin = text.find(kBegin), end = text.find(kEnd);
    if (!in || begin == std::string::npos || end == std::string::npos || end < begin) {
        error = file + " has no benchmark table markers";
        return false;
    }
    text.replace(begin + kBegin.size(), end - begin - kBegin.size(), "\n" + table + "\n");
    const std::string temporary = file + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            error = "cannot write " + temporary;
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, file, ec);
    if (ec) error = "cannot replace " + file + ": " + ec.message();
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::map<std::string, std::string> options{{"--load", ""}, {"--markdown", ""}, {"--page", ""},
                                               {"--only", ""}, {"--over", ""},     {"--again", ""}};
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (options.count(args[i]) && i + 1 < args.size()) {
            options[args[i]] = args[i + 1];
            ++i;
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2) {
        std::cerr << "usage: bench_check GOALS RESULTS_FOLDER [--load TEXT] [--markdown FILE] [--page FILE] "
                     "[--only PROGRAM,...] [--over FILE] [--again FOLDER]\n";
        return 2;
    }
    const std::string &load = options["--load"], &markdown = options["--markdown"], &readme = options["--page"],
                      &only = options["--only"], &over = options["--over"], &againFolder = options["--again"];
    std::vector<Goal> goals;
    std::map<std::string, Result> results, again;
    std::string error;
    if (!ReadGoals(positional[0], goals, error) || !ReadResults(positional[1], results, error) ||
        (!againFolder.empty() && !ReadResults(againFolder, again, error))) {
        std::cerr << "bench_check: " << error << "\n";
        return 2;
    }
    if (!only.empty()) {
        const std::vector<std::string> programs = Split(only, ',');
        std::erase_if(goals, [&programs](const Goal& goal) {
            const std::string program = goal.bench.substr(0, goal.bench.find(':'));
            return std::find(programs.begin(), programs.end(), program) == programs.end();
        });
    }
    std::vector<Row> rows;
    int failed = 0, metAgain = 0;
    std::map<std::string, bool> judged;
    std::vector<std::string> runAgain;
    for (const Goal& goal : goals) {
        const Row first = Judge(goal, results);
        if (first.failed && !first.broken) {
            for (const std::string& name : {goal.bench, goal.floor}) {
                const auto colon = name.find(':');
                if (colon == std::string::npos) continue;
                std::string line = name.substr(0, colon) + "\t" + name.substr(colon + 1);
                if (std::find(runAgain.begin(), runAgain.end(), line) == runAgain.end()) runAgain.push_back(line);
            }
        }
        rows.push_back(JudgeAgain(goal, first, again));
        judged[goal.bench] = judged[goal.floor] = true;
        if (rows.back().failed) ++failed;
        if (!rows.back().first.empty()) ++metAgain;
    }
    if (!over.empty()) {
        std::ofstream out(over, std::ios::binary | std::ios::trunc);
        for (const std::string& line : runAgain) out << line << "\n";
        if (!out) {
            std::cerr << "bench_check: cannot write " << over << "\n";
            return 2;
        }
    }
    std::printf("%-44s %12s %12s %22s  %-22s %s\n", "benchmark", "ours", "floor", "ratio", "goal", "result");
    for (std::size_t i = 0; i < goals.size(); ++i) {
        const Row& r = rows[i];
        std::printf("%-44s %12s %12s %22s  %-22s %s\n", goals[i].bench.c_str(), r.ours.c_str(), r.floor.c_str(),
                    r.ratio.c_str(), r.goal.c_str(),
                    r.failed          ? ("OVER: " + r.verdict).c_str()
                    : r.first.empty() ? "ok"
                                      : r.verdict.c_str());
    }
    for (const auto& [name, result] : results) {
        if (!judged.count(name)) std::printf("%-44s %12s  (no goal)\n", name.c_str(), TimeText(result.cpuNs).c_str());
    }
    const std::string table = Markdown(rows, load);
    if (!markdown.empty()) {
        std::ofstream out(markdown, std::ios::binary | std::ios::trunc);
        out << table;
    }
    if (!readme.empty() && !PutIntoPage(readme, table, error)) {
        std::cerr << "bench_check: " << error << "\n";
        return 2;
    }
    if (failed > 0) {
        std::printf("\n%d of %zu goals not met:\n", failed, goals.size());
        for (std::size_t i = 0; i < goals.size(); ++i)
            if (rows[i].failed) std::printf("  %s: %s\n", goals[i].bench.c_str(), rows[i].verdict.c_str());
        return 1;
    }
    if (metAgain > 0) {
        std::printf("\nAll %zu goals met, %d of them on a second run:\n", goals.size(), metAgain);
        for (std::size_t i = 0; i < goals.size(); ++i)
            if (!rows[i].first.empty()) std::printf("  %s: %s\n", goals[i].bench.c_str(), rows[i].verdict.c_str());
        return 0;
    }
    std::printf("\nAll %zu goals met.\n", goals.size());
    return 0;
}
