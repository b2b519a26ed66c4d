// Runs the fuzz target without libFuzzer: first over every file in the
// directories named on the command line (the seed corpus, or crash files to
// reproduce), then over a fixed set of generated inputs. A failed check
// aborts, which fails the test.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

constexpr int kGeneratedInputs = 20000;
constexpr std::size_t kMaxGeneratedLength = 300;

void run(const std::string& input) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

// Pieces that make the decoder's states likely: introducers, parameters,
// finals, terminators, paste markers, mouse reports and UTF-8.
constexpr std::string_view kPieces[] = {
    "\x1b", "\x1b[", "\x1bO", "\x1bP", "\x1b]", "\x1b_", "\x1b\\", "\x07", "[", "1", "5", "27",
    "13", "200", "201", ";", ":", "?", "<", ">", "$", "~", "^", "@", "u", "c", "A", "Z", "M",
    "a", "R", "\r", "\n", "\x7f", "\x08", "\x03", "\x18", "\xc3\xa9", "\xe2\x95\x94", "\xc3",
    "\xf0\x9f\x98", "\x1b[200~", "\x1b[201~", "\x1b[13;5u", "\x1b[?1u", "\x1b[?62c", "\x1b[<", "\x1b[M", "m", "64",
    "65", "0;10;5M", "\x1b[<0;300;250M", "\x1b[<65;3;4M"};

std::string generate(std::mt19937& gen) {
  std::string s;
  const std::size_t length = gen() % (kMaxGeneratedLength + 1);
  while (s.size() < length) {
    if (gen() % 5 < 3) {
      s += kPieces[gen() % std::size(kPieces)];
    } else {
      s += static_cast<char>(gen() & 0xFF);
    }
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  int files = 0;
  for (int i = 1; i < argc; ++i) {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
      if (entry.is_regular_file()) paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) {
      std::ifstream in(path, std::ios::binary);
      run(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
      ++files;
    }
  }
  std::mt19937 gen(20240611u);
  for (int i = 0; i < kGeneratedInputs; ++i) run(generate(gen));
  std::printf("key decoder replay: %d corpus files and %d generated inputs passed\n", files,
              kGeneratedInputs);
  return 0;
}
