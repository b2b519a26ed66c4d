#include "platform/row_moves.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace tlw::platform {
namespace {

constexpr int kColumns = ScreenBuffer::kColumns;
constexpr int kRows = ScreenBuffer::kRows;

// What the painter spends besides the cells, in bytes, as the estimates
// below weigh it. Each is the length of the sequence it stands for in its
// most common form, not a measured mean: the estimates only have to rank
// one plan against another.
//
// A cursor move to a run that does not follow the last one: CUF with one
// digit, "ESC [ 5 C", the usual hop along a row between two runs.
constexpr std::size_t kCursorHopBytes = 4;
// A pen change: one colour set anew, "ESC [ 3 4 m".
constexpr std::size_t kPenChangeBytes = 5;
// A block of lines deleted or inserted: the move to its row, "ESC [ 1 2 H"
// less the column (5 bytes), and the DL or IL, "ESC [ 3 M" (4 bytes).
constexpr std::size_t kLineBlockBytes = 9;
// The default pen set for the moves, "ESC [ 0 m" (4 bytes), and a pen of
// one colour pair set again after them, about as much once more.
constexpr std::size_t kPenAroundMovesBytes = 8;
// A cost no plan reaches: an alignment step not yet taken.
constexpr std::size_t kUnreached = std::numeric_limits<std::size_t>::max() / 4;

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
    cost += written ? std::min(gap, kCursorHopBytes) : kCursorHopBytes;
    gap = 0;
    if (pen == nullptr || *pen != to[c].pen) cost += kPenChangeBytes;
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
bool anyRowFitsBetterElsewhere(const TerminalCells& shown, const TerminalCells& want, std::size_t rows) {
  constexpr std::size_t kSampleStride = 4, kLooked = kColumns / kSampleStride;
  // Two of the twenty cells looked at: one alone is a blank or a frame line
  // that happens to meet.
  constexpr int kClearlyMoreCells = 2;
  std::array<std::array<std::uint64_t, kLooked>, kRows> from{}, to{};
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < kLooked; ++c) {
      from[r][c] = keyOf(shown[r * kColumns + c * kSampleStride]);
      to[r][c] = keyOf(want[r * kColumns + c * kSampleStride]);
    }
  }
  auto alike = [](const std::array<std::uint64_t, kLooked>& a, const std::array<std::uint64_t, kLooked>& b) {
    int same = 0;
    for (std::size_t c = 0; c < kLooked; ++c) same += a[c] == b[c] ? 1 : 0;
    return same;
  };
  for (std::size_t j = 0; j < rows; ++j) {
    const int inPlace = alike(from[j], to[j]);
    if (inPlace + kClearlyMoreCells > static_cast<int>(kLooked)) continue;  // unchanged, or nearly
    for (std::size_t i = 0; i < rows; ++i) {
      if (i != j && alike(from[i], to[j]) >= inPlace + kClearlyMoreCells) return true;
    }
  }
  return false;
}

// The terminal's bottom lies below row `rows`: what goes past it is lost.
void moveLines(TerminalCells& shown, const RowMove& move, int rows) {
  const int count = std::min(move.count, rows + 1 - move.row);
  auto line = [&shown](int row) { return shown.begin() + static_cast<std::ptrdiff_t>((row - 1) * kColumns); };
  if (move.insert) {
    std::copy_backward(line(move.row), line(rows + 1 - count), line(rows + 1));
    std::fill(line(move.row), line(move.row + count), ShownCell{});
  } else {
    std::copy(line(move.row + count), line(rows + 1), line(move.row));
    std::fill(line(rows + 1 - count), line(rows + 1), ShownCell{});
  }
}

}  // namespace

namespace {

// The last step of an alignment: a shown row kept for a wanted one, a shown
// row deleted, a wanted row inserted.
enum Step : std::uint8_t { kept, deleted, inserted, kSteps };

// What each row costs to paint in each place the alignment may put it.
struct RowCosts {
  // [shown row][wanted row], from 0: painting the wanted row over the shown
  // one, kept for it.
  std::array<std::array<std::size_t, kRows>, kRows> keep;
  // Painting each wanted row over a blank line, inserted for it.
  std::array<std::size_t, kRows> onBlank;
};

// Weighs every pair of a shown and a wanted row. Screens repeat rows (blank
// ones above all): a pair like a pair weighed before is looked up, not
// weighed again. `inPlace` holds the estimates of each row kept where it is.
RowCosts weighRows(const TerminalCells& shown, const TerminalCells& want,
                   const std::array<std::size_t, kRows>& inPlace, const TerminalWriter& writer, std::size_t rows) {
  const auto shownLike = firstAlike(shown), wantLike = firstAlike(want);
  static const std::array<ShownCell, kColumns> blank{};
  RowCosts costs;
  for (auto& row : costs.keep) row.fill(kUnreached);
  for (std::size_t j = 0; j < rows; ++j) {
    const std::size_t wj = wantLike[j];
    costs.onBlank[j] = wj < j ? costs.onBlank[wj] : paintEstimate(blank.data(), rowOf(want, j), writer);
    for (std::size_t i = 0; i < rows; ++i) {
      const std::size_t si = shownLike[i];
      // The first pair of its kind is worked out, in its own place.
      if (si == i && wj == j) {
        costs.keep[i][j] = i == j ? inPlace[i] : paintEstimate(rowOf(shown, i), rowOf(want, j), writer);
      } else {
        costs.keep[i][j] = costs.keep[si][wj];
      }
    }
  }
  return costs;
}

// The cheapest alignment of the shown rows with the wanted ones, as its
// steps top down, and what it is estimated to cost.
struct Alignment {
  std::vector<Step> steps;
  std::size_t cost = kUnreached;
};

// Fills cost[i][j][s], the least for the first i shown and j wanted rows
// with s the last step (a kept row costs its painting, a run of deleted or
// inserted rows one block more), then follows the steps back from the
// cheapest end.
Alignment cheapestAlignment(const RowCosts& costs, std::size_t rows) {
  using Table = std::array<std::array<std::array<std::size_t, kSteps>, kRows + 1>, kRows + 1>;
  Table cost;
  for (auto& a : cost) {
    for (auto& b : a) b.fill(kUnreached);
  }
  // from[i][j][s]: the step before the last one.
  std::array<std::array<std::array<Step, kSteps>, kRows + 1>, kRows + 1> from{};
  cost[0][0][kept] = 0;
  auto relax = [&](std::size_t i, std::size_t j, Step step, std::size_t value, Step before) {
    if (value < cost[i][j][step]) {
      cost[i][j][step] = value;
      from[i][j][step] = before;
    }
  };
  for (std::size_t i = 0; i <= rows; ++i) {
    for (std::size_t j = 0; j <= rows; ++j) {
      for (std::uint8_t s = 0; s < kSteps; ++s) {
        const std::size_t here = cost[i][j][s];
        if (here == kUnreached) continue;
        const auto step = static_cast<Step>(s);
        if (i < rows && j < rows) relax(i + 1, j + 1, Step::kept, here + costs.keep[i][j], step);
        // Rows inserted below the last kept row need no IL: they are
        // painted over what the deletions brought up (rows deleted there
        // are deleted all the same, so that nothing is pushed below the
        // 25th row of a taller terminal but blank lines).
        if (i < rows) relax(i + 1, j, deleted, here + (step == deleted ? 0 : kLineBlockBytes), step);
        if (j < rows) {
          relax(i, j + 1, inserted,
                here + costs.onBlank[j] + (step == inserted || i == rows ? 0 : kLineBlockBytes), step);
        }
      }
    }
  }
  Step last = Step::kept;
  for (std::uint8_t s = 0; s < kSteps; ++s) {
    if (cost[rows][rows][s] < cost[rows][rows][last]) last = static_cast<Step>(s);
  }
  Alignment best;
  best.cost = cost[rows][rows][last];
  for (std::size_t i = rows, j = rows; i > 0 || j > 0;) {
    best.steps.push_back(last);
    const Step before = from[i][j][last];
    if (last != inserted) --i;
    if (last != deleted) --j;
    last = before;
  }
  std::reverse(best.steps.begin(), best.steps.end());
  return best;
}

// The DL and IL that carry out `steps`: the deletions top down first, then
// the insertions top down, runs of one kind as one block.
std::vector<RowMove> movesFor(const std::vector<Step>& steps) {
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

}  // namespace

std::vector<RowMove> planRowMoves(const TerminalCells& shown, const TerminalCells& want,
                                  const TerminalWriter& writer, int shownRows) {
  if (!writer.abilities().movesLines || writer.abilities().repeat == RepeatSupport::all) return {};
  const auto rows = static_cast<std::size_t>(std::clamp(shownRows, 1, kRows));
  std::size_t unmoved = 0;
  std::array<std::size_t, kRows> inPlace{};
  for (std::size_t r = 0; r < rows; ++r) {
    inPlace[r] = paintEstimate(rowOf(shown, r), rowOf(want, r), writer);
    unmoved += inPlace[r];
  }
  // Moves cost at least a block deleted and one inserted: not worth weighing
  // below that; nor when no shown row has clearly more of a wanted row than
  // the row in its place.
  if (unmoved <= 2 * kLineBlockBytes + kPenAroundMovesBytes || !anyRowFitsBetterElsewhere(shown, want, rows))
    return {};
  const Alignment best = cheapestAlignment(weighRows(shown, want, inPlace, writer, rows), rows);
  if (best.cost + kPenAroundMovesBytes >= unmoved) return {};
  return movesFor(best.steps);
}

void makeRowMoves(TerminalWriter& writer, TerminalCells& shown, const std::vector<RowMove>& moves, int shownRows) {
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
    moveLines(shown, move, std::clamp(shownRows, 1, kRows));
  }
}

}  // namespace tlw::platform
