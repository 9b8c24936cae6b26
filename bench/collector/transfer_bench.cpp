// Time of one Karvelo transfer (headless, in-process) of a floppy file of N
// records, beside the peer `cat src >> dst && sync dst && rm src` on the same
// data in the same run. Prints seconds and the ratio.
//
//   bench_transfer [records...]     (default: 17142 1000000)
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "collector/karvelo.h"
#include "platform/runner/scenario.h"

namespace fs = std::filesystem;

namespace {

void MakeFile(const fs::path& p, long records) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  std::vector<char> rec(84);
  for (long i = 0; i < records; ++i) {
    for (int b = 0; b < 84; ++b) rec[static_cast<std::size_t>(b)] = static_cast<char>(i * 7 + b);
    out.write(rec.data(), 84);
  }
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
  if (sizes.empty()) sizes = {17142, 1000000};

  std::string tmpl = (fs::temp_directory_path() / "karvelo-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return 1;
  const fs::path root = tmpl, teacher = root / "teacher", floppy = root / "floppy";
  fs::create_directories(teacher);
  fs::create_directories(floppy);
  const fs::path old = fs::current_path();
  fs::current_path(teacher);
  setenv("KVALIKS_DRIVE_A", floppy.c_str(), 1);
  std::ofstream(teacher / "dozorn.pth", std::ios::binary) << "x\r\n\r\n";

  std::printf("%10s %12s %12s %8s\n", "records", "Karvelo s", "cat+sync s", "ratio");
  for (long n : sizes) {
    fs::remove(teacher / "prohod.out");
    MakeFile(floppy / "prohod.out", n);
    pc::Scenario s;
    double karvelo = 0;
    std::chrono::steady_clock::time_point start;
    s.WaitFor(" Конец работы ").Do([&] { start = std::chrono::steady_clock::now(); });
    s.Press(pc::keys::kEnter).Do([&] { karvelo = Seconds(start); });
    s.Press(pc::keys::kEsc).Press(pc::keys::kEnter);
    pc::HeadlessRun run = pc::RunHeadless(karvelo::KarveloMain, {"Karvelo", "a:"}, s);
    if (run.exit_code != 0 || fs::exists(floppy / "prohod.out") ||
        fs::file_size(teacher / "prohod.out") != static_cast<std::uintmax_t>(n) * 84) {
      std::fprintf(stderr, "transfer of %ld records failed\n", n);
      return 1;
    }
    MakeFile(floppy / "prohod.out", n);
    const std::string src = (floppy / "prohod.out").string(), dst = (root / "peer.out").string();
    fs::remove(dst);
    auto peer_start = std::chrono::steady_clock::now();
    const std::string cmd =
        "cat '" + src + "' >> '" + dst + "' && sync '" + dst + "' && rm '" + src + "'";
    if (std::system(cmd.c_str()) != 0) return 1;
    double peer = Seconds(peer_start);
    std::printf("%10ld %12.3f %12.3f %8.2f\n", n, karvelo, peer, karvelo / peer);
  }
  fs::current_path(old);
  fs::remove_all(root);
  return 0;
}
