// An entry screen's drawing held back while keys are typed ahead.
//
// A screen drawn in place while an input is waiting is not drawn at once:
// the field values it would show are taken (as cheap as copying the bytes),
// and the screen's own drawing after it (fields, writeAt) is noted in order.
// Nothing else touches the interior's cells meanwhile but windows coming
// and going over it, whose saved cells the drawing reaches later as it does
// now (writing behind them). When the screen is drawn in place again before
// anything was shown, what was held is simply forgotten; else it is all
// drawn, in the order it was asked for, before the console shows the screen
// and before anything else writes cells (ScreenCells::catchUp).
//
// The desktop's ScreenCells keeps every hold and draws it (screen_cells.h);
// a window drawn late holds its own writes (window.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/screen/entry_screen.h"

namespace tlw::screen {

class EntryScreen::HeldRedraw final : public HeldDrawing {
 public:
  explicit HeldRedraw(EntryScreen& screen) : screen_(screen) {}
  // Forgets what is held: the screen goes.
  ~HeldRedraw() { forget(); }
  HeldRedraw(const HeldRedraw&) = delete;
  HeldRedraw& operator=(const HeldRedraw&) = delete;

  // Holds the screen's drawing in place, as it is now, until the desktop's
  // cells catch up.
  void hold();
  // Forgets what is held, drawn over or gone with the window.
  void forget();
  // While drawing is held and the window is on the display, notes the
  // field's draw or the write and returns true; else false (draw now).
  bool noteField(const EntryField& field, Look look, std::string_view text);
  bool noteWrite(std::string_view text, int row, int column, std::uint8_t attribute);
  // Draws what is held, behind the windows over the screen.
  void drawHeld() override;

 private:
  struct Draw {
    int field = -1;  // a field drawn; -1: a writeAt
    Look look = Look::normal;
    std::string text;
    int row = 0;
    int column = 0;
    std::uint8_t attribute = 0;
  };
  bool noting() const { return pending_ && screen_.window_->onDisplay(); }
  Draw& nextDraw();

  EntryScreen& screen_;
  bool pending_ = false;  // held, neither drawn nor forgotten yet
  std::size_t statics_ = 0;
  std::optional<StaticItem> untilKey_;
  std::vector<std::string> values_;  // per field, takeShownValue
  std::vector<Draw> draws_;          // their room serves every hold
  std::size_t drawCount_ = 0;
};

}  // namespace tlw::screen
