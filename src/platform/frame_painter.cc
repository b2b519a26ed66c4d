#include "platform/frame_painter.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/row_moves.h"

namespace tlw::platform {
namespace {

constexpr int kColumns = ScreenBuffer::kColumns;
constexpr int kRows = ScreenBuffer::kRows;
constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();

std::size_t at(int column, int row) { return static_cast<std::size_t>((row - 1) * kColumns + column - 1); }

struct Piece {
  int row;
  int first, last;  // first moves on as the piece's cells are painted
  std::size_t pen;  // an index into the frame's pens
};

// The terminal as a way of painting the frame leaves it: its own writer and
// cells, so that the ways can be tried side by side.
struct TrialTerminal {
  TerminalWriter writer;
  TerminalCells shown;
};

// Paints pieces of the frame on a writer and the cells it shows.
class Painter {
 public:
  Painter(TerminalWriter& writer, TerminalCells& shown, const TerminalCells& want)
      : writer_(writer), shown_(shown), want_(want) {}

  TerminalWriter& writer() { return writer_; }

  // The first cell of the piece still to paint; 0 when none is left.
  int start(Piece& piece) const {
    while (piece.first <= piece.last && done(piece.first, piece.row)) ++piece.first;
    return piece.first <= piece.last ? piece.first : 0;
  }

  // The bytes that bring the cursor to (column, row): a move, or the cells
  // in between written again when they are in the current pen and shorter.
  std::size_t reachCost(int column, int row) const {
    const std::size_t move = writer_.moveCost(column, row);
    return std::min(move, rewriteCost(column, row, move));
  }

  void paint(Piece& piece) {
    int column = start(piece);
    if (column == 0) return;
    reach(column, piece.row);
    writer_.setPen(want_[at(column, piece.row)].pen);
    for (;;) {
      column = writeRun(column, piece.row) + 1;
      while (column <= piece.last && done(column, piece.row)) ++column;
      if (column > piece.last) break;
      reach(column, piece.row);
    }
    piece.first = piece.last + 1;
  }

 private:
  bool done(int column, int row) const { return shown_[at(column, row)] == want_[at(column, row)]; }

  // What writing the cells from the cursor up to `column` again costs, or
  // kNever when that is not shorter than `limit` or not possible.
  std::size_t rewriteCost(int column, int row, std::size_t limit) const {
    const int from = writer_.column();
    if (writer_.row() != row || from <= 0 || from >= column || !writer_.penKnown()) return kNever;
    std::size_t cost = 0;
    for (int c = from; c < column; ++c) {
      const ShownCell& gap = shown_[at(c, row)];
      if (gap.pen != writer_.pen()) return kNever;
      cost += writer_.charCost(gap.ch);
      if (cost > limit) return kNever;
    }
    return cost;
  }

  void reach(int column, int row) {
    if (rewriteCost(column, row, writer_.moveCost(column, row)) != kNever) {
      for (int c = writer_.column(); c < column; ++c) writer_.put(shown_[at(c, row)].ch);
    } else {
      writer_.moveTo(column, row);
    }
  }

  // Writes the cells from `column` that equal its wanted cell and need
  // writing, as one run, in the current pen; returns the last column written.
  int writeRun(int column, int row) {
    const ShownCell want = want_[at(column, row)];
    // The run ends at the last cell that differs from what the terminal shows.
    int last = column;
    for (int c = column + 1; c <= kColumns && want_[at(c, row)] == want; ++c) {
      if (!done(c, row)) last = c;
    }
    const int cells = last - column + 1;
    const std::size_t each = writer_.charCost(want.ch);
    const std::size_t plain = each * static_cast<std::size_t>(cells);
    // REP: the last two columns are written plainly, as with autowrap on
    // terminals differ on where REP leaves the cursor when it reaches them,
    // unless the terminal is known to keep autowrap off.
    const int margin = writer_.abilities().repeatsToTheMargin ? kColumns : kColumns - 2;
    const int repeated = std::min(last, margin) - column;
    const std::size_t repeat = repeated > 0 && writer_.canRepeat(want.ch)
                                   ? plain - each * static_cast<std::size_t>(repeated) +
                                         TerminalWriter::repeatCost(repeated)
                                   : kNever;
    // ECH leaves the cursor where it is: unless the run ends the row, the
    // next cell needs a move of about the same length. A run that ends the
    // row leaves the cursor's column known, which saves a carriage return.
    const bool erasable = want.ch == U' ' && !want.pen.reverse && !want.pen.underline;
    const std::size_t erase = cells > 1 && erasable && writer_.abilities().eraseKeepsBackground
                                  ? last < kColumns ? 2 * TerminalWriter::eraseCost(cells)
                                                    : TerminalWriter::eraseCost(cells) - 1
                                  : kNever;
    if (std::min(repeat, erase) >= plain) {
      // Plainly: this cell alone; the piece's loop skips or rewrites what follows.
      writer_.put(want.ch);
      shown_[at(column, row)] = want;
      return column;
    }
    if (erase <= repeat) {
      writer_.erase(cells);
    } else {
      writer_.put(want.ch);
      writer_.repeat(repeated);
      for (int c = column + repeated + 1; c <= last; ++c) writer_.put(want.ch);
    }
    for (int c = column; c <= last; ++c) shown_[at(c, row)] = want;
    return last;
  }

  TerminalWriter& writer_;
  TerminalCells& shown_;
  const TerminalCells& want_;
};

// The pieces of the changed rows, in reading order, and the pens they use.
std::vector<Piece> piecesOf(const TerminalCells& shown, const TerminalCells& want, const ChangedRows& rows,
                            std::vector<Pen>& pens) {
  std::vector<Piece> pieces;
  for (int r = 1; r <= kRows; ++r) {
    if (!rows[static_cast<std::size_t>(r - 1)]) continue;
    for (int c = 1; c <= kColumns;) {
      if (shown[at(c, r)] == want[at(c, r)]) {
        ++c;
        continue;
      }
      const Pen& pen = want[at(c, r)].pen;
      Piece piece{r, c, c, 0};
      for (++c; c <= kColumns && want[at(c, r)].pen == pen; ++c) {
        if (shown[at(c, r)] != want[at(c, r)]) piece.last = c;
      }
      auto known = std::find(pens.begin(), pens.end(), pen);
      piece.pen = static_cast<std::size_t>(known - pens.begin());
      if (known == pens.end()) pens.push_back(pen);
      pieces.push_back(piece);
    }
  }
  return pieces;
}

// Paints the piece that is cheapest to reach next, until none is left;
// ties go to the one first in reading order. The rows are searched outward
// from the cursor's, and no farther than a move there could be the cheapest.
void paintNearestFirst(Painter& painter, const std::vector<Piece>& pieces, const std::vector<Pen>& pens) {
  std::array<std::vector<Piece>, kRows> byRow;
  for (const Piece& piece : pieces) byRow[static_cast<std::size_t>(piece.row - 1)].push_back(piece);
  // What each pen costs after each (the last row: after the pen the writer
  // had at the start), worked out when first needed.
  const std::size_t count = pens.size();
  std::vector<std::size_t> penCosts((count + 1) * count, kNever);
  std::size_t current = count;
  // The fewest bytes that reach a row `distance` rows away (line feeds).
  auto fewest = [](int distance) { return static_cast<std::size_t>(std::min(distance, 3)); };
  for (;;) {
    Piece* best = nullptr;
    std::size_t bestCost = kNever;
    auto weigh = [&](int row) {
      for (Piece& piece : byRow[static_cast<std::size_t>(row - 1)]) {
        const int column = painter.start(piece);
        if (column == 0) continue;
        std::size_t& pen = penCosts[current * count + piece.pen];
        if (pen == kNever) pen = painter.writer().penCost(pens[piece.pen]);
        if (pen > bestCost) continue;
        const std::size_t cost = pen + painter.reachCost(column, piece.row);
        if (cost < bestCost || (cost == bestCost && (piece.row < best->row ||
                                                     (piece.row == best->row && piece.first < best->first)))) {
          bestCost = cost;
          best = &piece;
        }
      }
    };
    const int here = painter.writer().row();
    for (int distance = 0; distance < 2 * kRows; ++distance) {
      if (here > 0 && fewest(distance) > bestCost) break;
      const int above = (here > 0 ? here : 1) - distance, below = (here > 0 ? here : 1) + distance;
      if (above >= 1) weigh(above);
      if (distance > 0 && below <= kRows) weigh(below);
    }
    if (best == nullptr) return;
    const int row = best->row;
    painter.paint(*best);
    current = best->pen;
    // Painting may finish other pieces of the row too (a run goes on over
    // the cells like it).
    std::erase_if(byRow[static_cast<std::size_t>(row - 1)], [&painter](Piece& piece) { return painter.start(piece) == 0; });
  }
}

// The bytes a way of painting takes, with the move to the cursor after it.
std::size_t total(const TerminalWriter& writer, int cursorColumn, int cursorRow) {
  return writer.bytes().size() + writer.moveCost(cursorColumn, cursorRow);
}

// Paints the pieces of `rows` in the better of the two orders (nearest first
// is not tried for a piece or two, where it seldom saves a byte).
void paintPieces(TerminalWriter& writer, TerminalCells& shown, const TerminalCells& want, const ChangedRows& rows,
                 int cursorColumn, int cursorRow) {
  std::vector<Pen> pens;
  const std::vector<Piece> pieces = piecesOf(shown, want, rows, pens);
  std::optional<TrialTerminal> nearest;
  if (pieces.size() > 2) {
    nearest.emplace(TrialTerminal{writer, shown});
    Painter painter(nearest->writer, nearest->shown, want);
    paintNearestFirst(painter, pieces, pens);
  }
  Painter inOrder(writer, shown, want);
  for (Piece piece : pieces) inOrder.paint(piece);
  if (nearest && total(nearest->writer, cursorColumn, cursorRow) < total(writer, cursorColumn, cursorRow)) {
    writer = std::move(nearest->writer);
    shown = nearest->shown;
  }
}

}  // namespace

void paintChanges(TerminalWriter& writer, TerminalCells& shown, const TerminalCells& want, const ChangedRows& rows,
                  int cursorColumn, int cursorRow, int shownRows) {
  // Rows the terminal shows elsewhere may be moved first; then every row
  // on the terminal may need paint.
  const std::vector<RowMove> moves = planRowMoves(shown, want, writer, shownRows);
  std::optional<TrialTerminal> moved;
  if (!moves.empty()) {
    moved.emplace(TrialTerminal{writer, shown});
    makeRowMoves(moved->writer, moved->shown, moves, shownRows);
    ChangedRows all{};
    std::fill_n(all.begin(), std::clamp(shownRows, 1, kRows), true);
    paintPieces(moved->writer, moved->shown, want, all, cursorColumn, cursorRow);
  }
  paintPieces(writer, shown, want, rows, cursorColumn, cursorRow);
  if (moved && total(moved->writer, cursorColumn, cursorRow) < total(writer, cursorColumn, cursorRow)) {
    writer = std::move(moved->writer);
    shown = moved->shown;
  }
}

}  // namespace tlw::platform
