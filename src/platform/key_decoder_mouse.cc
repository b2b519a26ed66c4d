// The key decoder's mouse reports: the SGR form, parsed as a CSI sequence,
// and the X10 form's three raw bytes, turned into one MouseReport.
#include "platform/key_decoder.h"

namespace tlw::platform {

void KeyDecoder::finishSgrMouse(bool release) {
  const Params& p = params_;
  if (p.count != 3 || !p.has(0, 0) || !p.has(1, 0) || !p.has(2, 0)) return;
  if (p.has(0, 1) || p.has(1, 1) || p.has(2, 1)) return;  // sub-parameters: not a mouse report
  emitMouse(p.get(0, 0, 0), p.get(1, 0, 0), p.get(2, 0, 0), release);
}

void KeyDecoder::finishX10Mouse() {
  state_ = State::ground;
  const auto value = [this](int i) { return static_cast<std::uint32_t>(mouseBytes_[i]) - 32u; };
  if (mouseBytes_[0] < 32 || mouseBytes_[1] < 32 || mouseBytes_[2] < 32) return;
  const std::uint32_t code = value(0);
  const bool release = (code & 0xE3u) == 3;  // button 3 is "released", no motion, no wheel
  emitMouse(code, value(1), value(2), release);
}

// The button code: bits 0-1 the button, 4 Shift, 8 Alt (Meta), 16 Ctrl,
// 32 motion, 64 the wheel group, 128 the extra buttons.
void KeyDecoder::emitMouse(std::uint32_t code, std::uint32_t column, std::uint32_t row, bool release) {
  if (inPaste_ || column == 0 || row == 0 || code > 255 || (code & 128) != 0) return;
  MouseReport m;
  m.shift = (code & 4) != 0;
  m.alt = (code & 8) != 0;
  m.ctrl = (code & 16) != 0;
  m.column = column;
  m.row = row;
  const int button = static_cast<int>(code & 3);
  if ((code & 64) != 0) {
    if (button > 1 || release || (code & 32) != 0) return;  // the horizontal wheel
    m.action = button == 0 ? MouseReport::Action::wheelUp : MouseReport::Action::wheelDown;
  } else if (release) {
    m.action = MouseReport::Action::release;
    m.button = button == 3 ? -1 : button;
  } else if ((code & 32) != 0) {
    m.action = MouseReport::Action::drag;
    m.button = button == 3 ? -1 : button;
  } else if (button == 3) {
    return;  // a press of no button: not a report any terminal sends
  } else {
    m.button = button;
  }
  DecodedInput in{DecodedInput::Kind::mouse, 0, 0};
  in.mouse = m;
  emit(in);
}

}  // namespace tlw::platform
