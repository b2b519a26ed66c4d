// Reading and writing the stored integers, booleans and Real48 values at a
// byte offset inside a record. Integers are two's complement, low byte
// first. A boolean is one byte: written as 0 or 1, and any non-zero byte
// reads as true.
//
// Every call touches only the bytes of its value. If the value does not lie
// wholly inside `bytes` (offset + size > bytes.size()), the call throws
// std::out_of_range and touches nothing: a record layout that puts a field
// outside its record is a programming error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "data/real48.h"

namespace tlw::data {

std::int16_t readInt16(std::span<const std::uint8_t> bytes, std::size_t offset);
void writeInt16(std::span<std::uint8_t> bytes, std::size_t offset, std::int16_t value);

std::int32_t readInt32(std::span<const std::uint8_t> bytes, std::size_t offset);
void writeInt32(std::span<std::uint8_t> bytes, std::size_t offset, std::int32_t value);

bool readBool(std::span<const std::uint8_t> bytes, std::size_t offset);
void writeBool(std::span<std::uint8_t> bytes, std::size_t offset, bool value);

// The six bytes as they are, not normalised: a zero with non-zero tail bytes
// reads back with its tail.
Real48 readReal48(std::span<const std::uint8_t> bytes, std::size_t offset);
void writeReal48(std::span<std::uint8_t> bytes, std::size_t offset, const Real48& value);

}  // namespace tlw::data
