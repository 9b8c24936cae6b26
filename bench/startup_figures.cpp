// Start-up and resident size in a pseudo-terminal read by libvterm
// (tests/e2e/harness.h), each program beside a small ncurses menu program
// (bench/ncurses_menu.cpp) measured in the same run:
// - exec to the full first screen: from starting the process until the last
//   row of its first screen is on the emulated screen (Karvelo's help line,
//   the peer's help line); for the installer, until the last byte of its
//   opening picture arrived (the output then quiet for 150 ms);
// - resident size (VmRSS) and its peak (VmHWM) from /proc/PID/status at the
//   menu, and for the installer during the opening picture and at the
//   options screen, with the picture shown in each form: blocks, sixel and
//   the kitty protocol (the emulator shows neither image: the picture is
//   there once its bytes have come). The installer starts in a directory
//   that holds what its picture needs: the picture, the stroked fonts and
//   the graphics driver's file.
// Karvelo also with TERM=xterm, whose 8 colours make it ask the terminal
// for more, once unanswered and once answered as xterm does.
// Medians of several runs.
//
//   startup_figures [runs]     (default: 15)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/e2e/harness.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// A field of /proc/PID/status in kB, turned into MB; -1 when missing.
double StatusMb(pid_t pid, const char* field) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  const std::string key = std::string(field) + ":";
  std::string line;
  while (std::getline(f, line))
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + key.size()) / 1024.0;
  return -1;
}

struct Memory {
  double rss = -1, hwm = -1;
};
Memory MemoryOf(pid_t pid) {
  return {StatusMb(pid, "VmRSS"), StatusMb(pid, "VmHWM")};
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Samples {
  std::vector<double> ms, rss, hwm;
  void Add(double start_ms, Memory m) {
    ms.push_back(start_ms);
    rss.push_back(m.rss);
    hwm.push_back(m.hwm);
  }
  void AddMemory(Memory m) {
    rss.push_back(m.rss);
    hwm.push_back(m.hwm);
  }
};

// Reads until the program has been quiet for a while; the time after the
// last read that brought anything.
Clock::time_point LastOutput(e2e::Session& s, Clock::time_point last) {
  while (s.Pump(e2e::Ms(150))) last = Clock::now();
  return last;
}

struct Scratch {
  fs::path root;
  Scratch() {
    root = fs::temp_directory_path() / ("startup-figures-" + std::to_string(getpid()));
    for (const char* d : {"a", "b", "c", "dist"}) fs::create_directories(root / d);
    fs::copy_file(INSTALLER_PICTURE, root / "dist" / "inst_01.pic",
                  fs::copy_options::overwrite_existing);
    for (const char* font : {"Litt.Chr", "Sans.Chr", "Tscr.Chr"})
      fs::copy_file(fs::path(KVALIKS_FONT_DIR) / font, root / "dist" / font,
                    fs::copy_options::overwrite_existing);
    std::ofstream(root / "dist" / "EgaVga.Bgi") << "graphics driver marker\n";
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
};

e2e::SessionOptions Options(const Scratch& scratch, const char* directory) {
  e2e::SessionOptions o;
  o.working_directory = scratch.root / directory;
  o.env = {{"KVALIKS_DRIVE_A", (scratch.root / "a").string()},
           {"KVALIKS_DRIVE_B", (scratch.root / "b").string()},
           {"KVALIKS_DRIVE_C", (scratch.root / "c").string()}};
  return o;
}

// One start of a program whose first screen is complete when `text` stands
// at (column, row); its memory read there.
bool StartToText(Samples& out, const std::vector<std::string>& argv, e2e::SessionOptions o,
                 int column, int row, const char* text) {
  const auto start = Clock::now();
  e2e::Session s(argv, std::move(o));
  if (!s.WaitForTextAt(column, row, text, e2e::Ms(10000))) return false;
  const double ms = MsSince(start);
  s.Pump(e2e::Ms(100));
  out.Add(ms, MemoryOf(s.Pid()));
  return true;
}

// Something of the opening picture has replaced the blank start screen: in
// blocks on the emulated screen, as an image in bytes beyond the text's.
bool PictureShown(e2e::Session& s, bool image) {
  if (image) return s.WaitUntil([&] { return s.BytesReceived() > 4096; }, e2e::Ms(10000));
  return s.WaitUntil(
      [&] {
        for (int row = 1; row <= 25; ++row)
          for (int column = 1; column <= 80; ++column) {
            const e2e::CellInfo c = s.Cell(column, row);
            if (c.text != " " || (c.paper != -1 && c.paper != 0 && c.paper != 16)) return true;
          }
        return false;
      },
      e2e::Ms(10000));
}

struct InstallerSamples {
  Samples picture, options;
};

// One start of the installer with its picture in `form` (KVALIKS_GRAPHICS):
// its opening picture until the output stops, then the warning and the
// options screen.
bool InstallerStart(InstallerSamples& out, const Scratch& scratch, const std::string& form) {
  const auto start = Clock::now();
  e2e::SessionOptions o = Options(scratch, "dist");
  o.env.emplace_back("KVALIKS_GRAPHICS", form);
  o.kitty_graphics = form == "kitty";
  e2e::Session s({INSTALLER_PATH}, std::move(o));
  if (!PictureShown(s, form != "blocks")) return false;
  const auto last = LastOutput(s, Clock::now());
  out.picture.Add(std::chrono::duration<double, std::milli>(last - start).count(),
                  MemoryOf(s.Pid()));
  bool warned = false;
  for (int attempt = 0; attempt < 20 && !warned; ++attempt) {
    s.Press(e2e::Key::kTab);
    warned = s.WaitForTextAt(32, 5, " ПРЕДУПРЕЖДЕНИЕ ", e2e::Ms(500));
  }
  if (!warned || !s.WaitForTextAt(26, 13, " Продолжить ")) return false;
  s.Press(e2e::Key::kEnter);
  if (!s.WaitForTextAt(1, 25, "F2-Начать уст.")) return false;
  s.Pump(e2e::Ms(100));
  out.options.AddMemory(MemoryOf(s.Pid()));
  return true;
}

void Row(const char* what, const Samples& s, bool with_time = true) {
  if (with_time)
    std::printf("  %-44s %8.2f ms %8.1f MB %8.1f MB\n", what, Median(s.ms), Median(s.rss),
                Median(s.hwm));
  else
    std::printf("  %-44s %11s %8.1f MB %8.1f MB\n", what, "", Median(s.rss), Median(s.hwm));
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  Scratch scratch;
  Samples peer, karvelo, karvelo_xterm, karvelo_answering;
  const std::vector<std::string> forms{"blocks", "sixel", "kitty"};
  std::vector<InstallerSamples> installer(forms.size());
  // Interleaved, so that a busy moment of the machine falls on each alike.
  for (int i = 0; i < runs; ++i) {
    if (!StartToText(peer, {NCURSES_MENU_PATH}, Options(scratch, "b"), 7, 25, " Для выхода"))
      std::fprintf(stderr, "the ncurses menu did not show its screen\n");
    if (!StartToText(karvelo, {KARVELO_PATH, "a:"}, Options(scratch, "b"), 7, 25,
                     "Для выхода из утилиты"))
      std::fprintf(stderr, "Karvelo did not show its menu\n");
    // TERM=xterm knows 8 colours: the colours are asked, of a terminal
    // that leaves the palette query unanswered and of one that answers it.
    for (bool answers : {false, true}) {
      e2e::SessionOptions o = Options(scratch, "b");
      o.term = "xterm";
      o.palette_255 = answers;
      o.env.emplace_back("COLORTERM", "");
      if (!StartToText(answers ? karvelo_answering : karvelo_xterm, {KARVELO_PATH, "a:"},
                       std::move(o), 7, 25, "Для выхода из утилиты"))
        std::fprintf(stderr, "Karvelo did not show its menu with TERM=xterm\n");
    }
    for (std::size_t f = 0; f < forms.size(); ++f)
      if (!InstallerStart(installer[f], scratch, forms[f]))
        std::fprintf(stderr, "the installer (%s) did not reach its options screen\n",
                     forms[f].c_str());
  }
  std::printf("start-up in a pseudo-terminal, medians of %d runs (targets: at most 8 ms, 6 MB)\n",
              runs);
  std::printf("  %-44s %11s %11s %11s\n", "", "exec to screen", "VmRSS", "VmHWM");
  Row("ncurses menu (peer), at its menu:", peer);
  Row("Karvelo, at its menu:", karvelo);
  Row("Karvelo, TERM=xterm, no colour answer:", karvelo_xterm);
  Row("Karvelo, TERM=xterm, palette answered:", karvelo_answering);
  for (std::size_t f = 0; f < forms.size(); ++f) {
    Row(("installer (" + forms[f] + "), its opening picture:").c_str(), installer[f].picture);
    Row(("installer (" + forms[f] + "), at its options screen:").c_str(), installer[f].options,
        false);
  }
  std::printf("  Karvelo / peer: %.2fx the time, %.2fx the peak resident size\n",
              Median(karvelo.ms) / Median(peer.ms), Median(karvelo.hwm) / Median(peer.hwm));
  return 0;
}
