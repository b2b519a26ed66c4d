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

const ShownCell* rowOf(const TerminalCells& cells, int row) {
  return cells.data() + static_cast<std::ptrdiff_t>((row - 1) * kColumns);
}

// About the bytes that paint row `to` over row `from`, as the painter goes
// about it: a run of one wanted cell repeated where that is shorter, other
// cells one by one, a gap of cells already right skipped or written again,
// a move where nothing was written before on the row, a pen where it changes.
std::size_t paintEstimate(const ShownCell* from, const ShownCell* to, const TerminalWriter& writer) {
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
  if (!writer.abilities().movesLines) return {};
  std::size_t unmoved = 0;
  for (int r = 1; r <= kRows; ++r) unmoved += paintEstimate(rowOf(shown, r), rowOf(want, r), writer);
  // A move costs at least this much: not worth weighing below it.
  if (unmoved <= 2 * kBlockCost + kPenAroundMoves) return {};

  static const std::array<ShownCell, kColumns> blank{};
  std::array<std::array<std::size_t, kRows>, kRows> keepCost{};  // [shown row][wanted row]
  std::array<std::size_t, kRows> fresh{};
  for (int j = 1; j <= kRows; ++j) {
    fresh[static_cast<std::size_t>(j - 1)] = paintEstimate(blank.data(), rowOf(want, j), writer);
    for (int i = 1; i <= kRows; ++i) {
      keepCost[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] =
          paintEstimate(rowOf(shown, i), rowOf(want, j), writer);
    }
  }

  // cost[i][j][s]: the least for the first i shown and j wanted rows, the
  // last step being s; from[i][j][s] the step before that.
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max() / 4;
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
