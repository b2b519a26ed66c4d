// The key decoder's bracketed paste: its markers and its end, and how an
// input comes out while a paste is open (characters as pasted ones, keys
// that sequences stand for not at all).
#include "platform/key_decoder.h"

namespace tlw::platform {

void KeyDecoder::pasteMarker(bool start) {
  if (start) {
    inPaste_ = true;
  } else if (inPaste_) {
    endPaste();
  }
}

void KeyDecoder::endPaste() {
  inPaste_ = false;
  emit({DecodedInput::Kind::pasteEnd, 0, 0});
}

void KeyDecoder::emitFromSequence(std::optional<KeyCode> key) {
  if (key && !inPaste_) emit({DecodedInput::Kind::key, *key, 0});
}

void KeyDecoder::emitCharacter(KeyCode ch) {
  emit({inPaste_ ? DecodedInput::Kind::pasted : DecodedInput::Kind::key, ch, 0});
}

}  // namespace tlw::platform
