#include "platform/row_moves.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace tlw::platform {
namespace {

constexpr int kColumns = ScreenBuffer::kColumns;
constexpr int kRows = ScreenBuffer::kRows;

// Guesses at what the painter spends besides the cells: a cursor move to a
// run that does not follow the last one, a pen change, and for each block
// of lines deleted or inserted the move to its row and the sequence. The
// pen is set to the default for the moves and set again after them.
constexpr std::size_t kMoveGuess = 4;
constexpr std::size_t kPenGuess = 5;
constexpr std::size_t kBlockCost = 9;
constexpr std::size_t kPenAroundMoves = 8;
// Row `row` (counted from 0) of the cells.
const ShownCell* rowOf(const TerminalCells& cells, std::size_t row) { return cells.data() + row * kColumns; }

// For each row, the first row (counted from 0) with the same cells.
std::array<std::size_t, kRows> firstAlike(const TerminalCells& cells) {
  std::array<std::size_t, kRows> first{};
  for (std::size_t r = 0; r < kRows; ++r) {
    first[r] = r;
    for (std::size_t e = 0; e < r; ++e) {
      if (first[e] == e && std::equal(rowOf(cells, r), rowOf(cells, r) + kColumns, rowOf(cells, e))) {
        first[r] = e;
        break;
      }
    }
  }
  return first;
}

// About the bytes that paint row `to` over row `from`, as the painter goes
// about it: a run of one wanted cell repeated where that is shorter, other
// cells one by one, a gap of cells already right skipped or written again,
// a move where nothing was written before on the row, a pen where it changes.
std::size_t paintEstimate(const ShownCell* from, const ShownCell* to, const TerminalWriter& writer) {
  if (std::equal(from, from + kColumns, to)) return 0;
  std::size_t cost = 0;
  bool written = false;
  std::size_t gap = 0;
  const Pen* pen = nullptr;
  for (int c = 0; c < kColumns;) {
    if (from[c] == to[c]) {
      gap += writer.charCost(from[c].ch);
      ++c;
      continue;
    }
    cost += written ? std::min(gap, kMoveGuess) : kMoveGuess;
    gap = 0;
    if (pen == nullptr || *pen != to[c].pen) cost += kPenGuess;
    pen = &to[c].pen;
    written = true;
    int last = c;
    for (int e = c + 1; e < kColumns && to[e] == to[c]; ++e) {
      if (from[e] != to[e]) last = e;
    }
    const std::size_t each = writer.charCost(to[c].ch);
    const auto more = static_cast<std::size_t>(last - c);
    if (more > 0 && writer.canRepeat(to[c].ch) && TerminalWriter::repeatCost(static_cast<int>(more)) < each * more) {
      cost += each + TerminalWriter::repeatCost(static_cast<int>(more));
      c = last + 1;
    } else {
      cost += each;
      ++c;
    }
  }
  return cost;
}

// A cell as a number, for comparing rows quickly.
std::uint64_t keyOf(const ShownCell& cell) {
  const Pen& p = cell.pen;
  return static_cast<std::uint64_t>(cell.ch) << 32 | static_cast<std::uint64_t>(static_cast<std::uint8_t>(p.fg)) << 24 |
         static_cast<std::uint64_t>(static_cast<std::uint8_t>(p.bg)) << 16 |
         static_cast<std::uint64_t>(p.bold | p.underline << 1 | p.blink << 2 | p.reverse << 3);
}

// True when some shown row has at least a few cells more of a changed
// wanted row in their places than the shown row where that row is wanted:
// only then can a move save anything. Every fourth column is looked at,
// which tells as well and four times as fast.
bool anyRowFitsBetterElsewhere(const TerminalCells& shown, const TerminalCells& want) {
  constexpr std::size_t kStride = 4, kLooked = kColumns / kStride;
  constexpr int kClearly = 2;
  std::array<std::array<std::uint64_t, kLooked>, kRows> from{}, to{};
  for (std::size_t r = 0; r < kRows; ++r) {
    for (std::size_t c = 0; c < kLooked; ++c) {
      from[r][c] = keyOf(shown[r * kColumns + c * kStride]);
      to[r][c] = keyOf(want[r * kColumns + c * kStride]);
    }
  }
  auto alike = [](const std::array<std::uint64_t, kLooked>& a, const std::array<std::uint64_t, kLooked>& b) {
    int same = 0;
    for (std::size_t c = 0; c < kLooked; ++c) same += a[c] == b[c] ? 1 : 0;
    return same;
  };
  for (std::size_t j = 0; j < kRows; ++j) {
    const int inPlace = alike(from[j], to[j]);
    if (inPlace + kClearly > static_cast<int>(kLooked)) continue;  // unchanged, or nearly
    for (std::size_t i = 0; i < kRows; ++i) {
      if (i != j && alike(from[i], to[j]) >= inPlace + kClearly) return true;
    }
  }
  return false;
}

// The last step of an alignment: a shown row kept for a wanted one, a shown
// row deleted, a wanted row inserted.
enum Step : std::uint8_t { kept, deleted, inserted, kSteps };

void moveLines(TerminalCells& shown, const RowMove& move) {
  const int count = std::min(move.count, kRows + 1 - move.row);
  auto line = [&shown](int row) { return shown.begin() + static_cast<std::ptrdiff_t>((row - 1) * kColumns); };
  if (move.insert) {
    std::copy_backward(line(move.row), line(kRows + 1 - count), line(kRows + 1));
    std::fill(line(move.row), line(move.row + count), ShownCell{});
  } else {
    std::copy(line(move.row + count), line(kRows + 1), line(move.row));
    std::fill(line(kRows + 1 - count), line(kRows + 1), ShownCell{});
  }
}

}  // namespace

std::vector<RowMove> planRowMoves(const TerminalCells& shown, const TerminalCells& want,
                                  const TerminalWriter& writer) {
  if (!writer.abilities().movesLines || writer.abilities().repeat == RepeatSupport::all) return {};
  std::size_t unmoved = 0;
  std::array<std::size_t, kRows> inPlace{};
  for (std::size_t r = 0; r < kRows; ++r) {
    inPlace[r] = paintEstimate(rowOf(shown, r), rowOf(want, r), writer);
    unmoved += inPlace[r];
  }
  // Moves cost at least this much: not worth weighing below it; nor when no
  // shown row has clearly more of a wanted row than the row in its place.
  if (unmoved <= 2 * kBlockCost + kPenAroundMoves || !anyRowFitsBetterElsewhere(shown, want)) return {};

  // What keeping each shown row for each wanted row costs. Screens repeat
  // rows (blank ones above all): a pair of rows like a pair weighed before
  // is looked up, not weighed again.
  const auto shownLike = firstAlike(shown), wantLike = firstAlike(want);
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max() / 4;
  static const std::array<ShownCell, kColumns> blank{};
  std::array<std::array<std::size_t, kRows>, kRows> keepCost;  // [shown row][wanted row], from 0
  for (auto& row : keepCost) row.fill(kNone);
  std::array<std::size_t, kRows> fresh{};
  for (std::size_t j = 0; j < kRows; ++j) {
    const std::size_t wj = wantLike[j];
    fresh[j] = wj < j ? fresh[wj] : paintEstimate(blank.data(), rowOf(want, j), writer);
    for (std::size_t i = 0; i < kRows; ++i) {
      const std::size_t si = shownLike[i];
      // The first pair of its kind is worked out, in its own place.
      if (si == i && wj == j) {
        keepCost[i][j] = i == j ? inPlace[i] : paintEstimate(rowOf(shown, i), rowOf(want, j), writer);
      } else {
        keepCost[i][j] = keepCost[si][wj];
      }
    }
  }

  // cost[i][j][s]: the least for the first i shown and j wanted rows, the
  // last step being s; from[i][j][s] the step before that.
  using Table = std::array<std::array<std::array<std::size_t, kSteps>, kRows + 1>, kRows + 1>;
  Table cost;
  for (auto& a : cost) {
    for (auto& b : a) b.fill(kNone);
  }
  std::array<std::array<std::array<Step, kSteps>, kRows + 1>, kRows + 1> from{};
  cost[0][0][kept] = 0;
  auto relax = [&](std::size_t i, std::size_t j, Step step, std::size_t value, Step before) {
    if (value < cost[i][j][step]) {
      cost[i][j][step] = value;
      from[i][j][step] = before;
    }
  };
  for (std::size_t i = 0; i <= kRows; ++i) {
    for (std::size_t j = 0; j <= kRows; ++j) {
      for (std::uint8_t s = 0; s < kSteps; ++s) {
        const std::size_t here = cost[i][j][s];
        if (here == kNone) continue;
        const auto step = static_cast<Step>(s);
        if (i < kRows && j < kRows) relax(i + 1, j + 1, Step::kept, here + keepCost[i][j], step);
        // Rows inserted below the last kept row need no IL: they are
        // painted over what the deletions brought up (rows deleted there
        // are deleted all the same, so that nothing is pushed below the
        // 25th row of a taller terminal but blank lines).
        if (i < kRows) relax(i + 1, j, deleted, here + (step == deleted ? 0 : kBlockCost), step);
        if (j < kRows) {
          relax(i, j + 1, inserted, here + fresh[j] + (step == inserted || i == kRows ? 0 : kBlockCost), step);
        }
      }
    }
  }
  Step last = Step::kept;
  for (std::uint8_t s = 0; s < kSteps; ++s) {
    if (cost[kRows][kRows][s] < cost[kRows][kRows][last]) last = static_cast<Step>(s);
  }
  if (cost[kRows][kRows][last] + kPenAroundMoves >= unmoved) return {};

  // The alignment's steps, top down.
  std::vector<Step> steps;
  for (std::size_t i = kRows, j = kRows; i > 0 || j > 0;) {
    steps.push_back(last);
    const Step before = from[i][j][last];
    if (last != inserted) --i;
    if (last != deleted) --j;
    last = before;
  }
  std::reverse(steps.begin(), steps.end());

  std::vector<RowMove> moves;
  // Deletions: the rows kept so far stand above the cursor.
  int row = 1;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    if (steps[k] == Step::kept) ++row;
    if (steps[k] != deleted) continue;
    if (k > 0 && steps[k - 1] == deleted) {
      ++moves.back().count;
    } else {
      moves.push_back(RowMove{false, row, 1});
    }
  }
  // Insertions: every kept row is now in order from the top; none below
  // the last kept row.
  std::size_t end = steps.size();
  while (end > 0 && steps[end - 1] != Step::kept) --end;
  row = 1;
  for (std::size_t k = 0; k < end; ++k) {
    if (steps[k] == deleted) continue;
    if (steps[k] == inserted) {
      if (k > 0 && steps[k - 1] == inserted) {
        ++moves.back().count;
      } else {
        moves.push_back(RowMove{true, row, 1});
      }
    }
    ++row;
  }
  return moves;
}

void makeRowMoves(TerminalWriter& writer, TerminalCells& shown, const std::vector<RowMove>& moves) {
  if (moves.empty()) return;
  writer.setPen(Pen{});
  for (const RowMove& move : moves) {
    // Only the row matters: stay in the column when it is known.
    writer.moveTo(writer.column() > 0 ? writer.column() : 1, move.row);
    if (move.insert) {
      writer.insertLines(move.count);
    } else {
      writer.deleteLines(move.count);
    }
    moveLines(shown, move);
  }
}

}  // namespace tlw::platform
