// How drawing a picture file grows with its records, as a user meets it:
// kvaliks-picture-view (the build's picture_view, --fonts the build's fonts),
// a process per drawing, on mixed pictures of growing size and on an empty
// one, whose time is the program's own: its start, the fonts, the PNG file.
// The time per record is what a picture takes beyond the empty one, over its
// records: the median of the differences of runs paired with one on the
// empty picture, in CPU time (user and system), which other work on a
// shared machine disturbs less than the wall clock; the wall clock's is shown
// beside it. A file's record count is a 16-bit word, so 65,535 records is the
// most a picture file holds. In-process beside it: whether the reader's work
// cap cut the picture short (the page compared with one drawn without the
// cap) and the share of the cap it used (the graphics library's work and the
// reader's per record; a rotated arc's own points are left out).
//
// Then hostile files of 65,535 records that cost the most drawing work per
// record, each of which the cap stops: the program's time for each, and
// in-process the time and the work that the records would take without the
// cap (a prefix drawn without it, long enough to take a quarter of a second,
// scaled to the whole file; the work as above, so at least that).
//
//   bench_picture_growth [RECORDS[:RUNS]...]   (default: 100:41 10000:15 65530:9;
//                                               records are rounded down to tens)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "bench/picture/mixed_picture.h"
#include "bench/support/child.h"
#include "bench/support/table.h"
#include "graphics/picture.h"
#include "graphics/toolkit.h"
#include "platform/dos/clock.h"
#include "platform/graph/graph.h"
#include "platform/machine.h"
#include "tools/picture/picture_text.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMostRecords = 65535;

void Compile(const std::string& text, const fs::path& file) {
  const pictext::CompileResult r = pictext::CompilePicture(text);
  if (!r.ok) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), r.error.c_str());
    std::exit(1);
  }
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(r.bytes.data()),
             static_cast<std::streamsize>(r.bytes.size()));
}

// Graphics mode 1 as the viewer starts it, in a directory that holds the
// driver marker, the fonts and the pictures.
class Machine {
 public:
  explicit Machine(const fs::path& dir) : old_dir_(fs::current_path()) {
    std::ofstream(dir / "EgaVga.Bgi") << "marker";
    for (const auto& e : fs::directory_iterator(KVALIKS_FONT_DIR))
      if (e.path().extension() == ".Chr")
        fs::copy_file(e.path(), dir / e.path().filename(), fs::copy_options::overwrite_existing);
    fs::current_path(dir);
    pc::ResetMachine();
    pc::UseVirtualClock(0, 0, 0);
    gfx::InitToolkit();
    int driver = pc::kDetect, mode = 0;
    pc::InitGraph(driver, mode, pc::ShortString());
    pc::SetGraphMode(pc::kEgaHi);
    gfx::SetTextFont(1, 0, 1, 1);
  }
  ~Machine() {
    pc::CloseGraph();
    fs::current_path(old_dir_);
  }
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  struct Drawing {
    double seconds = 0;
    std::uint64_t library_work = 0;
    std::vector<std::uint8_t> page;
  };
  // The picture `name` (in the directory) drawn on a cleared page with the
  // given budget of work.
  Drawing Draw(const std::string& name, std::uint64_t budget) {
    pc::ClearDevice();
    pc::RecordFile file;
    gfx::OpenWithRetry(file, pc::ShortString(name.c_str()));
    const std::uint64_t work = pc::DrawingWork();
    const auto start = Clock::now();
    const std::int16_t result = gfx::LoadPicture(file, 0, 0, budget);
    Drawing d;
    d.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    d.library_work = pc::DrawingWork() - work;
    file.Close();
    if (result != gfx::kPictureDrawn) {
      std::fprintf(stderr, "%s: LoadPicture returns %d\n", name.c_str(), result);
      std::exit(1);
    }
    d.page = pc::ReadPageImage(0).pixels;
    return d;
  }

 private:
  fs::path old_dir_;
};

constexpr std::uint64_t kNoCap = std::numeric_limits<std::uint64_t>::max();

struct Viewer {
  std::vector<double> ms, cpu_ms, beyond_ms, cpu_beyond_ms;
  double peak_mb = 0;
};

bench::ChildRun ViewOnce(const fs::path& picture, const fs::path& image) {
  const bench::ChildRun r = bench::RunChild(
      {PICTURE_VIEW_PATH, picture.string(), image.string(), "--fonts", KVALIKS_FONT_DIR});
  if (!r.exited || r.exit_code != 0) {
    std::fprintf(stderr, "picture_view %s: exit code %d\n", picture.c_str(), r.exit_code);
    std::exit(1);
  }
  return r;
}

// The viewer's peak on `picture`, in runs of its own: a traced run is not
// timed.
double ViewerPeakMb(const fs::path& picture, const fs::path& image) {
  const std::vector<std::string> argv{PICTURE_VIEW_PATH, picture.string(), image.string(),
                                      "--fonts", KVALIKS_FONT_DIR};
  std::vector<double> peaks;
  for (int i = 0; i < 3; ++i) peaks.push_back(bench::PeakOfChild(argv).peak_mb);
  return bench::Median(peaks);
}

// The viewer on `picture`, `runs` times; with `empty`, each run paired with
// one on the empty picture (in turns first and second), and the differences
// kept.
Viewer View(const fs::path& picture, const fs::path& image, int runs, const fs::path& empty = {}) {
  Viewer v;
  for (int i = 0; i < runs; ++i) {
    bench::ChildRun base;
    if (!empty.empty() && i % 2 == 0) base = ViewOnce(empty, image);
    const bench::ChildRun r = ViewOnce(picture, image);
    if (!empty.empty() && i % 2 == 1) base = ViewOnce(empty, image);
    v.ms.push_back(r.seconds * 1e3);
    v.cpu_ms.push_back(r.cpu_seconds * 1e3);
    if (empty.empty()) continue;
    v.beyond_ms.push_back((r.seconds - base.seconds) * 1e3);
    v.cpu_beyond_ms.push_back((r.cpu_seconds - base.cpu_seconds) * 1e3);
  }
  v.peak_mb = ViewerPeakMb(picture, image);
  return v;
}

// A hostile picture: its text form for a number of records.
struct Hostile {
  const char* what;
  std::function<std::string(int records)> text;
};

std::string Repeated(int records, const std::string& first,
                     const std::function<std::string(int)>& record) {
  std::string s = "version 1.01\n" + first;
  for (int i = first.empty() ? 0 : 1; i < records; ++i) s += record(i) + "\n";
  return s;
}

std::vector<Hostile> HostileFiles() {
  const std::string wide_text = "\"" + std::string(255, 'W') + "\"";
  return {
      {"full-page bars, fill styles in turn",
       [](int n) {
         return Repeated(n, "", [](int i) {
           return i % 2 ? "bar 0 0 639 349" : "fill style " + std::to_string(1 + i / 2 % 11);
         });
       }},
      {"flood fills of the whole page",
       [](int n) {
         return Repeated(n, "fill colour 14\n", [](int i) {
           return i % 2 ? "fill style " + std::to_string(1 + i / 2 % 11) : "fill 320 175 15";
         });
       }},
      {"thick outlines of the whole page",
       [](int n) {
         return Repeated(n, "line style 0 3 0xFFFF\n",
                         [](int) { return std::string("rectangle 0 0 639 349"); });
       }},
      {"rotated arcs of the largest radii",
       [](int n) {
         return Repeated(n, "", [](int) { return "arc 320 175 32767 32767 0 32767 1"; });
       }},
      {"sectors of the largest radii",
       [](int n) {
         return Repeated(n, "", [](int) { return "sector 320 175 0 360 32767 32767"; });
       }},
      {"texts of 255 built-in characters, largest",
       [wide_text](int n) {
         return Repeated(n, "font 0 10 10\n", [&](int) { return "text 0 0 " + wide_text; });
       }},
      {"texts of 255 stroked characters, largest",
       [wide_text](int n) {
         return Repeated(n, "font 1 255 255\n", [&](int) { return "text 0 0 " + wide_text; });
       }},
  };
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<bench::Size> sizes =
      bench::SizesFrom(argc, argv, {{100, 41}, {10000, 15}, {65530, 9}});
  for (bench::Size& s : sizes) s.amount = std::min<long long>(s.amount, kMostRecords) / 10 * 10;
  bench::ScratchRoot root("picture-growth");
  const fs::path image = root.path() / "out.png";
  Compile(bench::MixedPicture(0, true), root.path() / "empty.pic");
  for (const bench::Size& s : sizes)
    Compile(bench::MixedPicture(static_cast<int>(s.amount / 10), true),
            root.path() / ("mix" + std::to_string(s.amount) + ".pic"));

  std::printf(
      "picture files drawn by kvaliks-picture-view, a process per drawing (medians; goal: CPU\n"
      "time per record beyond the empty picture flat, within 2x from the smallest to the "
      "largest)\n");
  std::printf("  %9s %5s %9s %9s %10s %10s %10s %8s %10s %5s\n", "records", "runs", "time ms",
              "CPU ms", "beyond ms", "CPU beyond", "CPU us/rec", "peak MB", "cap share", "cut");
  int most_runs = 0;
  for (const bench::Size& s : sizes) most_runs = std::max(most_runs, s.runs);
  const fs::path empty_picture = root.path() / "empty.pic";
  const Viewer empty = View(empty_picture, image, most_runs);
  std::printf("  %9s %5d %9.2f %9.2f %10s %10s %10s %8.1f\n", "0", most_runs,
              bench::Median(empty.ms), bench::Median(empty.cpu_ms), "", "", "", empty.peak_mb);
  std::vector<double> per_record, peaks{empty.peak_mb};
  for (const bench::Size& s : sizes) {
    const std::string name = "mix" + std::to_string(s.amount) + ".pic";
    const Viewer v = View(root.path() / name, image, s.runs, empty_picture);
    std::string cut = "?";
    double share = 0;
    {
      Machine m(root.path());
      const Machine::Drawing capped = m.Draw(name, gfx::kPictureWorkBudget);
      const Machine::Drawing whole = m.Draw(name, kNoCap);
      cut = capped.page == whole.page ? "no" : "YES";
      share = static_cast<double>(whole.library_work +
                                  static_cast<std::uint64_t>(s.amount) * gfx::kRecordWork) /
              static_cast<double>(gfx::kPictureWorkBudget);
    }
    const double ms = bench::Median(v.ms), beyond = bench::Median(v.cpu_beyond_ms);
    per_record.push_back(beyond * 1e3 / static_cast<double>(s.amount));
    peaks.push_back(v.peak_mb);
    std::printf("  %9s %5d %9.2f %9.2f %10.2f %10.2f %10.3f %8.1f %9.1f%% %5s\n",
                bench::Grouped(s.amount).c_str(), s.runs, ms, bench::Median(v.cpu_ms),
                bench::Median(v.beyond_ms), beyond, per_record.back(), peaks.back(), share * 100,
                cut.c_str());
    std::fflush(stdout);
  }
  if (per_record.size() >= 2) {
    const auto [low, high] = std::minmax_element(per_record.begin(), per_record.end());
    const double spread = *high / *low;
    std::printf(
        "  CPU time per record: %.2fx from the cheapest to the dearest size: %s;"
        " peak resident size %s\n",
        spread, bench::Met(*low > 0 && spread <= 2.0), bench::PeakVerdict(peaks).c_str());
  }

  std::printf(
      "hostile picture files of %s records, each stopped by the work cap\n"
      "(the program's time, medians of 5; without the cap: in-process, estimated)\n",
      bench::Grouped(kMostRecords).c_str());
  std::printf("  %-42s %9s %8s %20s %11s\n", "each record", "time s", "peak MB",
              "without the cap s", "work / cap");
  int index = 0;
  for (const Hostile& h : HostileFiles()) {
    const std::string name = "hostile" + std::to_string(index++) + ".pic";
    Compile(h.text(kMostRecords), root.path() / name);
    const Viewer v = View(root.path() / name, image, 5);
    double estimate = 0, work = 0;
    {
      Machine m(root.path());
      for (int prefix = 64;; prefix *= 2) {
        const int records = std::min(prefix, kMostRecords);
        Compile(h.text(records), root.path() / "prefix.pic");
        const Machine::Drawing d = m.Draw("prefix.pic", kNoCap);
        if (d.seconds >= 0.25 || records == kMostRecords) {
          const double scale = static_cast<double>(kMostRecords) / records;
          estimate = d.seconds * scale;
          work = static_cast<double>(d.library_work +
                                     static_cast<std::uint64_t>(records) * gfx::kRecordWork) *
                 scale / static_cast<double>(gfx::kPictureWorkBudget);
          break;
        }
      }
    }
    std::printf("  %-42s %9.3f %8.1f %20.1f %10.1fx\n", h.what, bench::Median(v.ms) / 1e3,
                v.peak_mb, estimate, work);
    std::fflush(stdout);
  }
  return 0;
}
