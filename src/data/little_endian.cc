/*
 * Converts between typed values and their stored bytes in a record. Each access passes
 * requireInside() before a byte is touched, so a failed write leaves the record unchanged. The
 * integers are put together by shifts, so the result does not depend on the machine's own byte
 * order.
 */
#include "data/little_endian.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tlw::data {

namespace {

void requireInside(std::size_t available, std::size_t offset, std::size_t size) {
  // Compares by subtraction because offset + size could wrap around; the first test keeps the
  // subtraction from wrapping. Four bytes at offset 60 of 62 fail, since 4 > 2.
  if (offset > available || size > available - offset) {
    throw std::out_of_range("value of " + std::to_string(size) + " bytes at offset " +
                            std::to_string(offset) + " lies outside " +
                            std::to_string(available) + " bytes");
  }
}

std::uint32_t readUnsigned(std::span<const std::uint8_t> bytes, std::size_t offset,
                           std::size_t size) {
  requireInside(bytes.size(), offset, size);
  std::uint32_t value = 0;
  // Runs from the highest byte down, and testing i before the decrement ends the unsigned count at
  // 0. Bytes 34 12 give 0x12, then 0x1234. A size above 4 would push bytes out of the value.
  for (std::size_t i = size; i-- > 0;) value = (value << 8) | bytes[offset + i];
  return value;
}

void writeUnsigned(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t size,
                   std::uint32_t value) {
  requireInside(bytes.size(), offset, size);
  for (std::size_t i = 0; i < size; ++i) {
    bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

}  // namespace

// The casts between signed and unsigned are the two's complement conversions
// that C++20 defines exactly.

std::int16_t readInt16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  // Narrowed to 16 bits first so that bit 15 becomes the sign: bytes FE FF give 0xFFFE, which is
  // -2.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(readUnsigned(bytes, offset, 2)));
}

void writeInt16(std::span<std::uint8_t> bytes, std::size_t offset, std::int16_t value) {
  writeUnsigned(bytes, offset, 2, static_cast<std::uint16_t>(value));
}

std::int32_t readInt32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::int32_t>(readUnsigned(bytes, offset, 4));
}

void writeInt32(std::span<std::uint8_t> bytes, std::size_t offset, std::int32_t value) {
  writeUnsigned(bytes, offset, 4, static_cast<std::uint32_t>(value));
}

bool readBool(std::span<const std::uint8_t> bytes, std::size_t offset) {
  requireInside(bytes.size(), offset, 1);
  return bytes[offset] != 0;
}

void writeBool(std::span<std::uint8_t> bytes, std::size_t offset, bool value) {
  requireInside(bytes.size(), offset, 1);
  bytes[offset] = value ? 1 : 0;
}

Real48 readReal48(std::span<const std::uint8_t> bytes, std::size_t offset) {
  requireInside(bytes.size(), offset, 6);
  Real48 r;
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), 6, r.bytes.begin());
  return r;
}

void writeReal48(std::span<std::uint8_t> bytes, std::size_t offset, const Real48& value) {
  requireInside(bytes.size(), offset, 6);
  std::copy(value.bytes.begin(), value.bytes.end(),
            bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace tlw::data
