// Open as a whole process against a plain read of the same file, each less its start-up:
//
//   open_process_ratio Q3SAVE ROUNDS FILE...
//
// For each file, runs `Q3SAVE --version`, `Q3SAVE info FILE`, `dd bs=16M if=/dev/null` and
// `dd bs=16M if=FILE` (output to /dev/null) in turn, ROUNDS times after two warm-up rounds, and
// prints the median wall times and ratio = (info - --version) / (dd FILE - dd /dev/null) of the
// medians. Taking the four in turn keeps a drift of the machine's speed out of the ratio.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

double RunMs(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", argv[0]);
    std::exit(2);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  return std::chrono::duration<double, std::milli>(end - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s Q3SAVE ROUNDS FILE...\n", argv[0]);
    return 2;
  }
  const std::string q3save = argv[1];
  const int rounds = std::max(1, std::atoi(argv[2]));
  for (int i = 3; i < argc; ++i) {
    const std::string file = argv[i];
    const std::vector<std::vector<std::string>> commands{
        {q3save, "--version"},
        {q3save, "info", file},
        {"dd", "bs=16M", "if=/dev/null", "of=/dev/null", "status=none"},
        {"dd", "bs=16M", "if=" + file, "of=/dev/null", "status=none"}};
    std::vector<std::vector<double>> times(commands.size());
    for (int round = -2; round < rounds; ++round)
      for (std::size_t c = 0; c < commands.size(); ++c) {
        const double ms = RunMs(commands[c]);
        if (round >= 0) times[c].push_back(ms);
      }
    const double start = Median(times[0]), open = Median(times[1]), ddStart = Median(times[2]), dd = Median(times[3]);
    std::printf("%s: q3save info %.3f ms (start-up %.3f), dd %.3f ms (start-up %.3f), ratio %.2f\n", file.c_str(), open,
                start, dd, ddStart, (open - start) / (dd - ddStart));
  }
  return 0;
}
