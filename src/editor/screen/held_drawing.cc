/*
 * Keeps a redraw as data and replays it later. hold records the screen's state, noteField and
 * noteWrite log the draws that follow in order, and drawHeld paints the recorded state first and
 * then the log over it. The pending flag opens and closes the log.
 */
#include "editor/screen/held_drawing.h"

namespace tlw::screen {

void EntryScreen::HeldRedraw::hold() {
  // A hold still pending is already registered. Registering it again would make the cells catch up
  // and paint the very drawing this call replaces.
  if (!pending_) screen_.desktop_.cells().holdUnderWindows(*this);
  pending_ = true;
  drawCount_ = 0;
  statics_ = screen_.statics_.size();
  untilKey_ = screen_.untilKey_;
  values_.resize(screen_.fields_.size());
  for (std::size_t i = 0; i < screen_.fields_.size(); ++i) takeShownValue(screen_.fields_[i], values_[i]);
}

EntryScreen::HeldRedraw::Draw& EntryScreen::HeldRedraw::nextDraw() {
  // Entries are reused with their old contents, so a caller must set whatever drawHeld reads for
  // its kind of draw.
  if (drawCount_ == draws_.size()) draws_.emplace_back();
  return draws_[drawCount_++];
}

void EntryScreen::HeldRedraw::forget() {
  if (!pending_) return;
  pending_ = false;
  screen_.desktop_.cells().forget(*this);
}

bool EntryScreen::HeldRedraw::noteField(const EntryField& field, Look look, std::string_view text) {
  if (!noting()) return false;
  // The field drawn again over its last draw (a key typed into it)
  // replaces that one: the log stays short however many keys come.
  const bool again =
      drawCount_ > 0 && draws_[drawCount_ - 1].field == field.id && draws_[drawCount_ - 1].text.size() <= text.size();
  // A shorter text gets its own entry: "AB" after "ABC" would not cover the C, so both are
  // replayed.
  Draw& d = again ? draws_[drawCount_ - 1] : nextDraw();
  d.field = field.id;
  d.look = look;
  d.text.assign(text);
  return true;
}

bool EntryScreen::HeldRedraw::noteWrite(std::string_view text, int row, int column, std::uint8_t attribute) {
  if (!noting()) return false;
  Draw& d = nextDraw();
  d.field = -1;
  d.text.assign(text);
  d.row = row;
  d.column = column;
  d.attribute = attribute;
  return true;
}

void EntryScreen::HeldRedraw::drawHeld() {
  if (!pending_) return;
  // Cleared before painting, so that noteField and noteWrite refuse and the replay cannot add to
  // the log it is reading.
  pending_ = false;
  EntryScreen& s = screen_;
  // A window taken off the display by hand took the interior with it.
  if (!s.window_->onDisplay()) return;
  s.window_->clearBehind(s.window_->attribute(kPairWindowText));
  s.drawStatics(statics_);
  if (untilKey_) s.write(untilKey_->text, untilKey_->row, untilKey_->column, untilKey_->colour);
  std::string text;
  for (std::size_t i = 0; i < s.fields_.size(); ++i) {
    EntryField& field = s.fields_[i];
    editTextOf(field, values_[i], text);
    s.drawField(field, field.isProtected ? Look::guarded : Look::normal, text);
  }
  for (std::size_t i = 0; i < drawCount_; ++i) {
    const Draw& d = draws_[i];
    if (d.field >= 0) {
      // The field's id serves as its index in fields_.
      s.drawField(s.fields_[static_cast<std::size_t>(d.field)], d.look, d.text);
    } else {
      s.write(d.text, d.row, d.column, d.attribute);
    }
  }
}

}  // namespace tlw::screen
